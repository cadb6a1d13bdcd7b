// The text boxes feed text columns kept in the Windows Latin code page: a character the
// database cannot store, or a text longer than the box's column, is refused as it is
// typed or pasted, with one message in French, instead of an engine error at the next
// search or save. Every window's boxes get it when the window shows, and any other box
// when it first takes the focus or a key.
#pragma once

class QLineEdit;
class QWidget;

namespace TextGuard {

// Guards `box` (once); numeric boxes, date boxes and the editors of spin boxes are left alone.
void Attach(QLineEdit *box);
// Guards every text box inside `window`.
void AttachAll(QWidget *window);

} // namespace TextGuard
