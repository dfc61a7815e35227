#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace pelmorra {

namespace {
constexpr int kSideMargin = 8;
constexpr int kTopMargin = 13; // the caption sits on the frame's top line
constexpr int kBottomMargin = 2;
} // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    // The caption on the frame line, as classic radio groups draw it, leaves the items the room
    // their designed height allows.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0 2px; }"));
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setFont(font());
        group_->addButton(button, i);
        buttons_.append(button);
    }
    // A user's click selects a new item: the same handler as a change from the program.
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            updateTabStop();
            emit selectionChanged();
        }
    });
    layOutItems();
    updateTabStop();
}

void RadioGroup::updateTabStop()
{
    // As in a Windows radio group, Tab enters at the selected item (at the first when none is
    // selected), so Space there changes nothing; the arrow keys move between the items.
    QAbstractButton* stop = group_->checkedButton();
    if (!stop && !buttons_.isEmpty())
        stop = buttons_.first();
    for (QRadioButton* button : std::as_const(buttons_))
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

int RadioGroup::frameHeightFor(int rows, int rowHeight)
{
    return kTopMargin + std::max(1, rows) * rowHeight + kBottomMargin;
}

int RadioGroup::rowHeightIn(int frameHeight, int rows)
{
    // Items share the frame's inner height evenly, one per row, as a classic radio group does.
    return std::max(1, frameHeight - kTopMargin - kBottomMargin) / std::max(1, rows);
}

void RadioGroup::layOutItems()
{
    const int rowHeight = rowHeightIn(height(), count());
    for (int i = 0; i < count(); ++i) {
        const int hint = buttons_[i]->sizeHint().height();
        const int y = kTopMargin + i * rowHeight + (rowHeight - hint) / 2;
        buttons_[i]->setGeometry(kSideMargin, y, width() - 2 * kSideMargin, hint);
    }
}

void RadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    // A style sheet stops the window's font from reaching the items by itself.
    if (event->type() == QEvent::FontChange) {
        for (QRadioButton* button : std::as_const(buttons_))
            button->setFont(font());
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    layOutItems();
}

int RadioGroup::itemIndex() const
{
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    index = std::clamp(index, -1, count() - 1);
    if (index == itemIndex())
        return;
    if (index == -1) {
        // Clearing the selection is no selection change for the handler.
        const QSignalBlocker blocker(group_);
        group_->setExclusive(false);
        if (QAbstractButton* checked = group_->checkedButton())
            checked->setChecked(false);
        group_->setExclusive(true);
        updateTabStop();
        return;
    }
    buttons_[index]->setChecked(true); // emits selectionChanged through idToggled
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < count() ? buttons_[index]->text() : QString();
}

void RadioGroup::setItemText(int index, const QString& text)
{
    if (index >= 0 && index < count())
        buttons_[index]->setText(text);
}

} // namespace pelmorra
