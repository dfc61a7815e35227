#pragma once

#include <QLabel>
#include <QLineEdit>

namespace pelmorra {

// A label that reports clicks and double clicks (the link-style label, an edit's caption).
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// An edit with its caption above it. The caption follows the edit's enabled state, carries the
// same tooltip, and a double click on either is reported once.
class LabeledEdit : public QLineEdit {
    Q_OBJECT

public:
    LabeledEdit(const QString& caption, QWidget* parent);

    ClickableLabel* label() const { return label_; }
    // Places the edit and its caption above it, labelSpacing pixels apart.
    void place(int left, int top, int width, int height, int labelSpacing = 3);
    void setHint(const QString& hint);

signals:
    void doubleClicked();
    void exited();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ClickableLabel* label_;
};

} // namespace pelmorra
