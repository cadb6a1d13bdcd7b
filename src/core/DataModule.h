// The data module: owns the one database connection for the whole run.
#pragma once

#include <QObject>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;
};

// The data module of the run, created after the main window (nullptr before).
extern TDM *DM;
