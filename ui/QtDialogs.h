#pragma once

#include "platform/Dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace pelmorra {

// The frame of the program's dialogs (message boxes, the About window): a title and a close box,
// none of a main window's minimise and maximise hints, for window managers that honour them.
inline constexpr Qt::WindowFlags kDialogFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The program's message boxes and folder picker as Qt dialogs. Each sits centred over the window
// it belongs to: a modal window that is open (the About window, the folder picker), else the main
// window once it is shown; before that (start-up questions) on the screen.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QString applicationTitle) : title_(std::move(applicationTitle)) {}

    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    Answer confirm(const std::string& text) override;
    void error(const std::string& text) override;
    void information(const std::string& text) override;
    void list(const std::string& text) override;
    void errorReport(const std::string& text) override;
    std::optional<std::string> pickFolder(const std::string& startFolder) override;

private:
    QWidget* dialogParent() const;

    QString title_;
    QPointer<QWidget> mainWindow_;
};

} // namespace pelmorra
