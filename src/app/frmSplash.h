// The borderless window shown while the program loads.
#pragma once

#include <QLabel>
#include <QWidget>

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    QLabel *Image;
    QLabel *lText;
};
