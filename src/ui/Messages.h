// The program's message boxes: ShowMessageBox on TfrmError with French captions and
// buttons, ShowInfo for failed validations, ShowError for the standard error box.
#pragma once

#include <QString>

enum MsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// One bit per button, in the order the buttons appear.
enum MsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using MsgDlgButtons = unsigned;

// Results of the buttons.
enum ModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

// Shows the box modally; returns the result of the button pressed, 2 for the close box.
int ShowMessageBox(const QString &message, MsgDlgType type, MsgDlgButtons buttons, int helpContext = 0);
// An information box with OK.
int ShowInfo(const QString &message);
// The standard error dialog (caption "Erreur", one OK button).
void ShowError(const QString &message);
// A write the server refused and that was rolled back: the server's message, a line
// break, "Les informations n'ont pas été enregistrées !" and what the window now shows
// (NotSavedTypingKept or NotSavedStoredShown), in an error box.
void ShowNotSaved(const QString &serverMessage, bool typingKept);
// The words after the server's message: what the user typed is still on screen, to be
// saved again; or the window has read again what is stored.
extern const QString NotSavedTypingKept;
extern const QString NotSavedStoredShown;
// The platform's own message box with the error icon and OK, for the few messages that
// never used the program's boxes (folder creation at start-up, calculator, pictures).
void ShowSystemError(const QString &message);
// The platform's own information and warning boxes, with OK (background picture items).
void ShowSystemInfo(const QString &message);
void ShowSystemWarning(const QString &message);

// "Yes" to a confirmation with Yes and No.
bool Confirm(const QString &message);
