// The index window's first page, "Index": the meters of the station and, for the one
// selected, the day's three shifts (old and new reading, attendant group) with their litres
// and amount. It types readings and posts them to the station's day; what follows from a
// posting elsewhere in the window is the window's business (`posted`).
#pragma once

#include "rules/StationDay.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>
#include <array>

class DataSet;
class DataSetModel;
class QLabel;
class QPushButton;
class QTableView;
class RowDelegate;
class TLookupCombo;
class TNimraNumEdit;

class TIndexReadingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TIndexReadingsPage(QWidget *parent);

    QTableView *grdIndex;
    DataSetModel *qCptModel;
    RowDelegate *grdIndexDelegate;
    TNimraNumEdit *edPVente;
    QWidget *pnlIdx;
    std::array<TNimraNumEdit *, 3> edOldIdx;   // edOldIdx_1..3
    std::array<TNimraNumEdit *, 3> edNewIdx;   // edNewIdx_1..3
    std::array<TLookupCombo *, 3> cmbPpiste;   // cmbPpiste_1..3
    std::array<QPushButton *, 3> btnGrp;       // btnGrp_1..3
    std::array<QLabel *, 3> lDif;              // lDif_1..3
    QWidget *pnlToolsIdx;
    QPushButton *btnModifIndex;
    QPushButton *btnPostIndex;
    QPushButton *btnCancelIndex;
    QLabel *lTotIdx_Idx;
    QLabel *lNbLitre_Idx;

    // State
    QDate Day;
    QString IndexEditMode = QStringLiteral("B");
    bool WriteAllowed = true;
    std::array<qint64, 3> TeamIds = {-1, -1, -1};   // ID_INDEX of shift 1..3
    std::array<qint64, 3> Litres = {0, 0, 0};

    DataSet &qCpt();
    // The current meter's ID_CPT; -1 when no meter is defined.
    int CurrentMeter();
    // The litres of the day per meter as last read.
    qint64 MeterLitresOfDay(int meterId) const;

    // The meters, the first one selected and its day shown.
    void OpenMeters();
    // Another day: the selected meter's day.
    void SetDay(const QDate &day);
    // The day's litres per meter read again, and the meters' red marks with them.
    void ShowDayLitres();
    void LoadMeterDay(int meter, const QDate &day);
    // The reading a shift starts from: the day's last earlier shift that was read, else
    // the opening reading of shift 1.
    qint64 ReadingBefore(int shift);
    // The litres a shift's boxes give: none while its new reading is not typed, none below
    // its old reading. Raises ConversionError when a box holds no number.
    qint64 ShiftLitres(int shift) const;
    // The grid's width as the window's width leaves it.
    void FitWidth(int windowWidth);

    // Handlers
    void qCptAfterScroll();
    void btnModifIndexClick();
    // False when a check refused the posting or a statement failed.
    bool btnPostIndexClick();
    void btnCancelIndexClick();
    void edNewIdxChange(int shift);   // edNewIdx_1Change..edNewIdx_3Change (0-based shift)
    void edOldIdx_1DblClick();
    // Enter in the page's boxes; true when it was taken.
    bool edDateIdxKeyPress(QWidget *control);
    void btnGrp_1Click(QPushButton *sender);

    // The shift captions on the page.
    static QString ShiftCaption(int shift);

signals:
    // The edit state or the meter shown changed: the window's commands follow it.
    void stateChanged();
    // Readings were posted: the day's figures changed.
    void posted();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ShowDiff(int shift, qint64 litres);
    int m_meterShown = -1;
    // The shown meter's day as read: a posting writes over it only while it is still stored.
    MeterReadings m_read;
    bool m_loading = false;
    bool m_atLastMeter = false;
    QHash<int, qint64> m_dayLitres;
};
