#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

namespace pelmorra {

struct Services;

// The About window: product name, version with build number and build date, the operating
// system, the maker's lines and a disclaimer. Its texts are computed once, at creation.
class TFormAbout : public QDialog {
    Q_OBJECT

public:
    TFormAbout(Services& services, const QString& productName, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblOS = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblComments = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* OKButton = nullptr;

    void OKButtonClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void FormCreate(const QString& productName);

    Services& services_;
};

// The version line: "Version 1.1.0 Build 26", four blanks, the build date, and the build-kind
// label on a second line when there is one.
QString VersionLine(int major, int minor, int release, int build, const QString& date, const QString& label);
// "Running on " and the description, the service pack indented on a second line.
QString OperatingSystemLine(const QString& description, const QString& servicePack);
// m/d/yyyy with the given date separator.
QString BuildDateText(int year, int month, int day, const QString& separator);
// The date separator of a short date format ("dd.MM.yy" gives ".").
QString DateSeparatorOf(const QString& shortDateFormat);

} // namespace pelmorra
