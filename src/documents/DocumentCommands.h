// The handlers every document window connects alike: its toolbar, lines bar and menu
// items to the methods of the same names, the lines grid's double-click, title click and
// repaint, and the edit state, save, cancel, show and close of its behaviour.
#pragma once

#include "forms/BaseForm.h"
#include "forms/GridLayouts.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "documents/DocumentWindow.h"
#include "ui/WindowLook.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QList>
#include <QPushButton>
#include <QTableView>

// The window menu's items that run the document commands; a window that builds its menu
// again connects the new items with this.
template <typename W>
void ConnectDocumentMenuItems(W *w)
{
    QObject::connect(w->mnEditFact, &QAction::triggered, w, Command(w, &W::btnEditClick));
    QObject::connect(w->mnCancelItem, &QAction::triggered, w, Command(w, &W::btnCancelClick));
    QObject::connect(w->mnDelFact, &QAction::triggered, w, Command(w, &W::btnDelFactClick));
    QObject::connect(w->mnFind, &QAction::triggered, w, Command(w, &W::btnFindClick));
    QObject::connect(w->Fermer1, &QAction::triggered, w, &QWidget::close);
    QObject::connect(w->mnModifLine, &QAction::triggered, w, Command(w, &W::btnModifLineClick));
    QObject::connect(w->mnDelLine, &QAction::triggered, w, Command(w, &W::btnDelLineClick));
    QObject::connect(w->mnDecalUp, &QAction::triggered, w, Command(w, &W::btnDecal_UpClick));
    QObject::connect(w->mnDecalDown, &QAction::triggered, w, Command(w, &W::btnDecal_DownClick));
    QObject::connect(w->Configurerlagrille1, &QAction::triggered, w, Command(w, &W::Configurerlagrille1Click));
    QObject::connect(w->mnSelectGrdFields, &QAction::triggered, w, Command(w, &W::mnSelectGrdFieldsClick));
    QObject::connect(w->mnDisplayDefaultGrid, &QAction::triggered, w, Command(w, &W::mnDisplayDefaultGridClick));
}

template <typename W>
void ConnectDocumentCommands(W *w, QTableView *grid, void (W::*titleClick)(int))
{
    ConnectDocumentMenuItems(w);
    QObject::connect(w->btnPrior, &QPushButton::clicked, w, Command(w, &W::btnPriorClick));
    QObject::connect(w->btnNext, &QPushButton::clicked, w, Command(w, &W::btnNextClick));
    QObject::connect(w->btnNew, &QPushButton::clicked, w, Command(w, &W::btnNewClick));
    QObject::connect(w->btnEdit, &QPushButton::clicked, w, Command(w, &W::btnEditClick));
    QObject::connect(w->btnSave, &QPushButton::clicked, w, Command([w] { w->btnSaveClick(); }));
    QObject::connect(w->btnCancel, &QPushButton::clicked, w, Command(w, &W::btnCancelClick));
    QObject::connect(w->btnDelFact, &QPushButton::clicked, w, Command(w, &W::btnDelFactClick));
    QObject::connect(w->btnFind, &QPushButton::clicked, w, Command(w, &W::btnFindClick));
    QObject::connect(w->btnPrint, &QPushButton::clicked, w, [w] { PopUpUnder(w->btnPrint, w->PopMenuPrint); });
    QObject::connect(w->btnClose, &QPushButton::clicked, w, &QWidget::close);
    QObject::connect(w->btnCalend, &QPushButton::clicked, w, Command(w, &W::btnCalendClick));
    QObject::connect(w->cmbMP, qOverload<int>(&QComboBox::currentIndexChanged), w, Command(w, &W::cmbMPChange));
    QObject::connect(w->btnAddLine, &QPushButton::clicked, w, Command(w, &W::btnAddLineClick));
    QObject::connect(w->btnModifLine, &QPushButton::clicked, w, Command(w, &W::btnModifLineClick));
    QObject::connect(grid, &QAbstractItemView::doubleClicked, w, Command(w, &W::btnModifLineClick));
    QObject::connect(w->btnDelLine, &QPushButton::clicked, w, Command(w, &W::btnDelLineClick));
    QObject::connect(w->btnDecal_Up, &QPushButton::clicked, w, Command(w, &W::btnDecal_UpClick));
    QObject::connect(w->btnDecal_Down, &QPushButton::clicked, w, Command(w, &W::btnDecal_DownClick));
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, w,
                     [w, titleClick](int column) { RunCommand([&] { (w->*titleClick)(column); }); });
    QObject::connect(grid, &QAbstractItemView::clicked, grid->viewport(), qOverload<>(&QWidget::update));

    w->Behaviour->bindEditMode(&w->EditMode);
    w->Behaviour->save = [w] { return w->btnSaveClick(); };
    w->Behaviour->cancelEdit = [w] { w->btnCancelClick(); };
    // FormShow may be virtual: the windows built on a document window open their own way.
    w->Behaviour->formShow = [w] { w->FormShow(); };
    w->Behaviour->updateCommands = [w] { w->UpdateInvoiceCommands(); };
    w->Behaviour->formClose = [w, grid] {
        SaveFormPosition(w);
        RunCommand([grid] { SaveGridLayout(*DM, CurrentUserName, grid); });
        w->qDet->setDataSet(DataSet());
    };
}

// The keys of a document window: F7 new, F8 save, F9 cancel and Insert add a line, then the
// window's own `keys`, each when its button is enabled; Enter in the grid modifies the line.
template <typename W>
void BindDocumentWindowKeys(W *w, QTableView *grid, const QList<DocumentKey> &keys = {})
{
    QList<DocumentKey> all{{QKeySequence(Qt::Key_F7), w->btnNew, [w] { w->btnNewClick(); }},
                           {QKeySequence(Qt::Key_F8), w->btnSave, [w] { w->btnSaveClick(); }},
                           {QKeySequence(Qt::Key_F9), w->btnCancel, [w] { w->btnCancelClick(); }},
                           {QKeySequence(Qt::Key_Insert), w->btnAddLine, [w] { w->btnAddLineClick(); }}};
    all += keys;
    BindDocumentKeys(w->Behaviour, all, grid, [w] { w->btnModifLineClick(); });
}
