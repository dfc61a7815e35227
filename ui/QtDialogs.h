#pragma once

#include "platform/Dialogs.h"

#include <QString>

class QWidget;

namespace pelmorra {

// The program's message boxes and folder picker as Qt dialogs.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QString applicationTitle) : title_(std::move(applicationTitle)) {}

    Answer confirm(const std::string& text) override;
    void error(const std::string& text) override;
    void information(const std::string& text) override;
    void errorReport(const std::string& text) override;
    std::optional<std::string> pickFolder(const std::string& startFolder) override;

private:
    QString title_;
};

} // namespace pelmorra
