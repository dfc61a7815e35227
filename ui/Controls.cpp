/*
 * A label that turns left-button releases and double clicks into signals, and a line edit whose
 * caption is such a label placed above it. The caption shares the edit's tooltip and enabled
 * state, and its double clicks are passed on as the edit's own.
 */
#include "ui/Controls.h"

#include <QEvent>
#include <QMouseEvent>

namespace pelmorra {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Counted only when released over the label, so a press dragged off it is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (isEnabled())
        emit doubleClicked();
}

// The caption is a child of the edit's parent, not of the edit, so it can sit outside the edit's
// rectangle; the parent deletes it.
LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), label_(new ClickableLabel(caption, parent))
{
    label_->setBuddy(this);
    connect(label_, &ClickableLabel::doubleClicked, this, &LabeledEdit::doubleClicked);
}

void LabeledEdit::place(int left, int top, int width, int height, int labelSpacing)
{
    setGeometry(left, top, width, height);
    const int labelHeight = label_->sizeHint().height();
    // With top 80, spacing 3 and a 13-pixel caption, the caption's top is at 64.
    label_->setGeometry(left, top - labelSpacing - labelHeight, width, labelHeight);
}

void LabeledEdit::setHint(const QString& hint)
{
    setToolTip(hint);
    label_->setToolTip(hint);
}

void LabeledEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void LabeledEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control of the window is an exit; a message box or another
    // window taking the focus is not.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit exited();
}

void LabeledEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        label_->setEnabled(isEnabled());
}

} // namespace pelmorra
