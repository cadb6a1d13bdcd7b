/*
 * Drives the message boxes and the progress window as a user would, and measures their layout. For
 * a modal box, the test first hands Modal::answer the action to perform, then calls
 * ShowMessageBox, ShowInfo or ShowError, which returns once that action has closed the box. The
 * answer must therefore be set before the call. Modal::history records what was shown, for checks
 * made afterwards. Layout tests build TfrmError directly and call Prepare, so they need no answer.
 */
#include "ui/Messages.h"
#include "ui/frmError.h"
#include "ui/frmInfos.h"
#include "support/TestSupport.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QTextLayout>
#include <QTest>

using namespace test;

namespace {

class MessagesTest : public WindowTest {};

// Shows a box with the buttons and answers it with one key; returns the result.
int answerWithKey(MsgDlgButtons buttons, int key)
{
    // Set up beforehand, since ShowMessageBox does not return until the box is closed.
    Modal::answer(pressKey(key));
    return ShowMessageBox(QStringLiteral("Question ?"), mtConfirmation, buttons);
}

} // namespace

TEST_F(MessagesTest, EnterAndEscGiveTheResultsOfEachButtonSet)
{
    // Enter takes the affirmative button, or Retry in the abort set. Esc takes Cancel where there
    // is one, otherwise No, or OK when it stands alone.
    struct Case { MsgDlgButtons buttons; int enter; int esc; } cases[] = {
        {mbYes | mbNo, mrYes, mrNo},
        {mbOK, mrOk, mrOk},
        {mbYes | mbNo | mbCancel, mrYes, mrCancel},
        {mbOK | mbCancel, mrOk, mrCancel},
        {mbAbort | mbRetry | mbIgnore, mrRetry, mrNone},  // no cancel button: Esc does nothing
    };
    for (const auto &c : cases) {
        EXPECT_EQ(answerWithKey(c.buttons, Qt::Key_Return), c.enter) << c.buttons;
        // mrNone is a marker in the table, not a result to expect: the call itself still returns
        // mrCancel once the box is closed for lack of an answer.
        if (c.esc == mrNone) {
            // The box stays open after Esc; the seam then closes it as unanswered.
            allowUnanswered = true;
            EXPECT_EQ(answerWithKey(c.buttons, Qt::Key_Escape), mrCancel);
        } else {
            EXPECT_EQ(answerWithKey(c.buttons, Qt::Key_Escape), c.esc) << c.buttons;
        }
    }
}

TEST_F(MessagesTest, EachButtonAnswersItsResult)
{
    // The results are written as numbers, so renumbering an mr constant fails here even if all the
    // code using its name still agrees.
    struct Case { MsgDlgBtn bit; const char *caption; int result; } cases[] = {
        {mbYes, "&Oui", 6}, {mbNo, "&Non", 7}, {mbOK, "OK", 1}, {mbCancel, "Annuler", 2},
        {mbAbort, "&Abandonner", 3}, {mbRetry, "&Retenter", 4}, {mbIgnore, "&Ignorer", 5},
        {mbAll, "&Tous", 8}, {mbNoToAll, "Non &pour tout", 9}, {mbYesToAll, "O&ui pour tout", 10},
    };
    // Each beside Yes or No, clicked as a person does: a box of all ten is wider than a screen.
    for (const auto &c : cases) {
        Modal::answer(pressButton(QString::fromUtf8(c.caption)));
        // Yes is paired with No and the others with Yes, so the set always holds two different
        // buttons; the first two rows show the same box and click different sides.
        const MsgDlgButtons set = c.bit | (c.bit == mbYes ? mbNo : mbYes);
        EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), mtWarning, set), c.result) << c.caption;
    }
}

// Pictures of the boxes as the user sees them, when asked for.
TEST_F(MessagesTest, BoxesAsShown)
{
    // The function receives the open box. It must end by clicking a button, found here by object
    // name and not by its French caption, or the box would stay open.
    Modal::answer(run([](QWidget *w) {
        shot(w, QStringLiteral("frmError-backup.png"));
        w->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    }));
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Voulez-vous faire une sauvegarde ?"), mtConfirmation,
                             mbYes | mbNo | mbCancel),
              mrCancel);
    Modal::answer(run([](QWidget *w) {
        shot(w, QStringLiteral("frmError-long.png"));
        w->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    }));
    ShowMessageBox(QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les "
                                  "enregistrer maintenant ? Un texte plus long encore, pour voir la boîte grandir "
                                  "avec son message sur plusieurs lignes."),
                   mtWarning, mbOK);
}

TEST_F(MessagesTest, CloseBoxAnswersTwoAndHelpKeepsTheBoxOpen)
{
    // The close box gives mrCancel even though this set has no Cancel button, whereas Esc on the
    // same Yes and No set gives mrNo.
    Modal::answer(closeBox());
    EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), mtConfirmation, mbYes | mbNo), mrCancel);

    // Help has no result of its own, so the OK click that follows is what closes the box and gives
    // mrOk.
    Modal::answer(run([](QWidget *w) {
        auto *help = w->findChild<QPushButton *>(QStringLiteral("Help"));
        ASSERT_NE(help, nullptr);
        help->click();
        EXPECT_TRUE(w->isVisible());
        w->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    }));
    EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), mtInformation, mbOK | mbHelp), mrOk);
}

TEST_F(MessagesTest, CaptionsByTypeAndTheRecordOfWhatWasShown)
{
    // The caption follows the type. mtCustom takes the application's title and has no Image label
    // at all, hence the test for a null pointer.
    const struct { MsgDlgType type; const char *caption; bool icon; } cases[] = {
        {mtWarning, "Avertissement", true}, {mtError, "Erreur", true}, {mtInformation, "Information", true},
        {mtConfirmation, "Confirmation", true}, {mtCustom, "Gestion de la station service", false},
    };
    for (const auto &c : cases) {
        Modal::answer(run([&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Image")) != nullptr, c.icon) << c.caption;
            w->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        }));
        ShowMessageBox(QStringLiteral("Le texte"), c.type, mbOK);
    }
    Modal::answer(pressButton(QStringLiteral("OK")));
    EXPECT_EQ(ShowInfo(QStringLiteral("Veuillez taper le libellé SVP !")), mrOk);
    Modal::answer(pressButton(QStringLiteral("OK")));
    ShowError(QStringLiteral("Erreur du serveur"));
    // The five boxes of the loop hold entries 0 to 4, ShowInfo entry 5 and ShowError entry 6. The
    // assertion stops the test before an index could run past the end.
    ASSERT_EQ(Modal::history().size(), 7);
    EXPECT_EQ(Modal::history()[5].caption, QStringLiteral("Information"));
    EXPECT_EQ(Modal::history()[5].text, QStringLiteral("Veuillez taper le libellé SVP !"));
    EXPECT_EQ(Modal::history()[6].kind, QStringLiteral("error"));
    EXPECT_EQ(Modal::history()[6].caption, QStringLiteral("Erreur"));
}

TEST_F(MessagesTest, LayoutGrowsWithTheMessage)
{
    // The figures for a one-line message are the smallest layout: a label of 81 in a window of
    // 165, which leaves 84 for everything around the label. The larger box below is compared with
    // it.
    TfrmError small;
    small.Prepare(QStringLiteral("Une ligne"), mtInformation, mbOK);
    EXPECT_EQ(small.lError->height(), 81);
    EXPECT_EQ(small.height(), 165);
    EXPECT_EQ(small.Shape1->height(), small.lError->height() + 5);

    // The pink frame (TColor 8421631) shows between the outline and the white panel.
    const QImage img = small.grab().toImage();
    // A TColor holds blue, green and red from the high byte down: 8421631 is 0x8080FF, so red 255,
    // green 128, blue 128. The points lie a few pixels inside the edges, clear of the outline.
    EXPECT_EQ(QColor(img.pixel(small.Shape1->x() + 2, small.Shape1->geometry().center().y())), QColor(255, 128, 128));
    EXPECT_EQ(QColor(img.pixel(small.Shape2->geometry().center().x(), small.Shape2->y() + 4)), QColor(Qt::white));

    TfrmError big;
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("Un message très long qui ne tient pas sur une ligne. ");
    big.Prepare(longText, mtInformation, mbYes | mbNo);
    EXPECT_GT(big.lError->height(), 81);
    // The window grows by exactly what the label grows, so the 84 around it stays constant.
    EXPECT_EQ(big.height() - big.lError->height(), 165 - 81);
    EXPECT_EQ(big.Shape2->height(), big.lError->height());
    // The buttons keep their distance from the bottom edge, centred side by side.
    ASSERT_EQ(big.Buttons.size(), 2);
    EXPECT_EQ(big.height() - big.Buttons[0]->y(), small.height() - small.Buttons[0]->y());
    EXPECT_EQ(big.Buttons[0]->y(), big.Buttons[1]->y());
    // QRect::right() is x + width - 1, hence the extra -1: in a window 400 wide, a button at 210
    // that is 80 wide has right() 289 and a margin of 110. One pixel of difference is allowed for
    // an odd remainder.
    const int left = big.Buttons[0]->x(), right = big.width() - big.Buttons[1]->geometry().right() - 1;
    EXPECT_LE(std::abs(left - right), 1);
}

TEST_F(MessagesTest, EveryLineBreakIsShownAsWritten)
{
    // A lone CR, a lone LF and a CR LF pair each become one line break. The pair must not count
    // twice, and neither repeated nor trailing breaks may be merged or trimmed.
    const struct { const char *message; const char *shown; } cases[] = {
        {"Incompatibilité entre le No de Facture et sa Date !\r\rFacture actuelle No : 000012",
         "Incompatibilité entre le No de Facture et sa Date !\n\nFacture actuelle No : 000012"},
        {"Une ligne\rune autre", "Une ligne\nune autre"},
        {"Une ligne\r\nune autre", "Une ligne\nune autre"},
        {"Le serveur\n\nsa raison\n", "Le serveur\n\nsa raison\n"},
        {"Trois\r\r\rlignes vides", "Trois\n\n\nlignes vides"},
    };
    for (const auto &c : cases) {
        const QString message = QString::fromUtf8(c.message);
        Modal::answer(run([&](QWidget *w) {
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lError"))->text(), QString::fromUtf8(c.shown)) << c.message;
            w->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        }));
        ShowInfo(message);
        // The history keeps the message as the caller passed it, with its CRs; the conversion
        // affects the label alone.
        EXPECT_EQ(Modal::history().last().text, message);
    }

    // Each blank line takes a line of the box: one line more than the same text without it.
    TfrmError blank, plain;
    // Four doubled breaks make nine lines against five, so the difference is four line heights,
    // less a few pixels of tolerance. The size hint is compared as well because it depends on the
    // text, not on the height Prepare gave the label.
    blank.Prepare(QStringLiteral("1\r\r2\r\r3\r\r4\r\r5"), mtInformation, mbOK);
    plain.Prepare(QStringLiteral("1\r2\r3\r4\r5"), mtInformation, mbOK);
    const int line = QFontMetrics(blank.lError->font()).lineSpacing();
    EXPECT_GE(blank.lError->height() - plain.lError->height(), 4 * line - 4);
    EXPECT_GE(blank.lError->sizeHint().height() - plain.lError->sizeHint().height(), 4 * line - 4);
    shot(&blank, QStringLiteral("frmError-blank-lines.png"));
}

TEST_F(MessagesTest, ANumberInAMessageIsNeverCutAtItsThousands)
{
    // A blank between a digit and a group of exactly three digits becomes a no-break space. "20
    // 1234" is left alone because four digits follow, and "3 avril" because no digit does.
    const struct { const char *message; const char *shown; } cases[] = {
        {"L'index 3 000 000 000 est trop grand : il ne peut pas dépasser 2 147 483 647 !",
         "L'index 3\u00A0000\u00A0000\u00A0000 est trop grand : il ne peut pas dépasser 2\u00A0147\u00A0483\u00A0647 !"},
        {"Total : 14 374 817.53 et -1 500.00", "Total : 14\u00A0374\u00A0817.53 et -1\u00A0500.00"},
        // Blanks that do not group thousands stay places where a line may break.
        {"Le 3 avril, 12 bons de 1000 DA, 20 1234", "Le 3 avril, 12 bons de 1000 DA, 20 1234"},
    };
    for (const auto &c : cases) {
        Modal::answer(run([&](QWidget *w) {
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lError"))->text(), QString::fromUtf8(c.shown)) << c.message;
            w->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        }));
        ShowInfo(QString::fromUtf8(c.message));
        EXPECT_EQ(Modal::history().last().text, QString::fromUtf8(c.message));
    }

    // Wherever the number falls in the box's width, no line starts inside it.
    const QString number = QStringLiteral("2 147 483 647");
    // Each added word shifts the number by four characters, so it meets the right edge at many
    // different places.
    for (int words = 0; words < 80; ++words) {
        const QString message = QStringLiteral("mot ").repeated(words) + number + QStringLiteral(" !");
        TfrmError box;
        box.Prepare(message, mtInformation, mbOK);
        // Wraps the label's text again with the same font and width, since a QLabel does not tell
        // where its lines break.
        QTextLayout layout(box.lError->text(), box.lError->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // The position found in the original message also holds in the label's text, because one
        // blank is replaced by one no-break space.
        const int at = int(message.indexOf(number));
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // The width decides how much text this line takes, and so where the next one starts.
            l.setLineWidth(box.lError->width());
            // A line may start at the number or after it, not within. With two words before, the
            // number covers 8 to 20, so a start at 8 passes and one from 9 to 20 fails.
            EXPECT_FALSE(l.textStart() > at && l.textStart() < at + number.size()) << words << " words before";
        }
        layout.endLayout();
    }
}

TEST_F(MessagesTest, InfosWindowEscSetsTheCancelRequest)
{
    TfrmInfos infos;
    infos.lInfos->setText(QStringLiteral("Recalcul des stocks..."));
    infos.lEsc->show();
    infos.pBar->setRange(0, 3);
    infos.show();
    shot(&infos, QStringLiteral("frmInfos.png"));
    EXPECT_EQ(infos.height(), 150);
    EXPECT_FALSE(infos.CancelRequested);
    QTest::keyClick(&infos, Qt::Key_Escape);
    // The second Esc must leave the request set; a handler that toggled the flag would clear it
    // here.
    QTest::keyClick(&infos, Qt::Key_Escape);
    EXPECT_TRUE(infos.CancelRequested);
    infos.CancelRequested = false;
    infos.StepIt();
    EXPECT_EQ(infos.pBar->value(), 1);
    infos.hide();

    // The bar is hidden before the window is shown, and the window then opens 15 pixels shorter
    // than with it: 135 against 150.
    TfrmInfos noBar;
    noBar.pBar->hide();
    noBar.show();
    EXPECT_EQ(noBar.height(), 135);
}
