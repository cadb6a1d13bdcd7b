// Windows that keep their place open where the user left them, however often they are
// opened; the ones centred open centred until the user moves them.
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "forms/WindowRegistry.h"
#include "patterns/frmQte.h"
#include "purchases/frmHA.h"
#include "station/frmAddArt_Quick.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>

using namespace test;

namespace {

struct PositionCase {
    const char *name;     // the window's name, its section in the configuration
    const char *command;  // the command that opens it; empty: the window is made here
};

class WindowPositions : public WindowTest, public ::testing::WithParamInterface<PositionCase> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        sharedDataModule();
        IniFileName = dir.path() + QStringLiteral("/Tarvik.INI");
    }
    void TearDown() override
    {
        DM->Rollback();
        IniFileName.clear();
        WindowTest::TearDown();
    }

    // Opens the window as its command does, lets `onShown` see it, and closes it.
    void open(const std::function<void(QWidget *)> &onShown)
    {
        auto answer = run([&](QWidget *w) {
            onShown(w);
            w->close();
        });
        const PositionCase c = GetParam();
        if (*c.command) {
            Modal::answer(answer);
            ASSERT_TRUE(WindowRegistry::Open(QString::fromLatin1(c.command), nullptr));
            return;
        }
        std::unique_ptr<QDialog> w;
        const QString name = QString::fromLatin1(c.name);
        if (name == "frmQte")
            w = std::make_unique<TfrmQte>();
        else if (name == "frmAddArt_Quick")
            w = std::make_unique<TfrmAddArt_Quick>();
        else
            w = std::make_unique<TfrmHA>();
        Modal::answer(answer);
        Modal::exec(w.get());
    }
    QRect kept() const
    {
        IniFile ini(IniFileName);
        const QString section = QString::fromLatin1(GetParam().name);
        return QRect(ini.readInteger(section, "LEFT", -1), ini.readInteger(section, "TOP", -1),
                     ini.readInteger(section, "WIDTH", -1), ini.readInteger(section, "HEIGHT", -1));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_P(WindowPositions, OpenCentredThenStayWhereTheUserLeftThem)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect first;
    open([&](QWidget *w) {
        EXPECT_EQ(w->objectName(), QString::fromLatin1(GetParam().name));
        first = w->geometry();
        // Centred on the screen (as far as a window wider than the screen can be), not at
        // its corner over the main window's menu.
        const QRect frame = w->frameGeometry();
        EXPECT_LE(qAbs(frame.left() - (screen.left() + qMax(0, (screen.width() - frame.width()) / 2))), 1) << frame.left();
        EXPECT_LE(qAbs(frame.top() - (screen.top() + qMax(0, (screen.height() - frame.height()) / 2))), 1) << frame.top();
    });
    EXPECT_EQ(kept(), first);

    // The user moves it: it opens there ten times over, and the place kept stays the same.
    const QRect moved = first.translated(-first.left() + 37, -first.top() + 104);
    open([&](QWidget *w) { w->move(w->pos() + moved.topLeft() - w->geometry().topLeft()); });
    ASSERT_EQ(kept(), moved);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        open([&](QWidget *w) { EXPECT_EQ(w->geometry(), moved); });
        EXPECT_EQ(kept(), moved);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowPositions,
                         ::testing::Values(PositionCase{"frmListClient", "mnListClient"},
                                           PositionCase{"frmListFact", "mnListFact"},
                                           PositionCase{"frmListHA", "mnListHA"},
                                           PositionCase{"frmHA_Carb", "Achatdecarburant1"},
                                           PositionCase{"frmQte", ""}, PositionCase{"frmAddArt_Quick", ""},
                                           PositionCase{"frmHA", ""}),
                         [](const auto &info) { return std::string(info.param.name); });
