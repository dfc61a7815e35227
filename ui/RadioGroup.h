#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace pelmorra {

// A framed group of radio buttons with an item index, as the window's two selectors need it.
// Setting the index from the program behaves like a user's click: when the index really changes
// to an item, selectionChanged is emitted. Setting the current index or -1 emits nothing; values
// are clamped to -1..last.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    int count() const { return static_cast<int>(buttons_.size()); }
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    QRadioButton* button(int index) const { return buttons_.value(index); }

    // The frame's height that gives `rows` rows of `rowHeight` pixels each, and the height of each
    // of `rows` rows in a frame of `frameHeight` pixels.
    static int frameHeightFor(int rows, int rowHeight);
    static int rowHeightIn(int frameHeight, int rows);

signals:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOutItems();
    void updateTabStop();

    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};

} // namespace pelmorra
