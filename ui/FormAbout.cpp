/*
 * Builds the About dialog: the constructor lays out fixed controls, then FormCreate fills the
 * version, build-date and system lines once, from the executable's file and version block and from
 * GetWindowsVersion. An exception during that filling goes to the error report, leaving the
 * placeholder texts. The free functions format those lines apart from any window.
 */
#include "ui/FormAbout.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "resources/Artwork.h"
#include "ui/Fonts.h"
#include "ui/QtDialogs.h"
#include "ui/Services.h"
#include "version/uVersion.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace pelmorra {

QString VersionLine(int major, int minor, int release, int build, const QString& date, const QString& label)
{
    // The date follows four blanks even when it is empty, so a missing date leaves the blanks at
    // the line's end.
    QString line = QStringLiteral("Version %1.%2.%3 Build %4").arg(major).arg(minor).arg(release).arg(build) +
                   QStringLiteral("    ") + date;
    if (!label.isEmpty())
        line += QLatin1Char('\n') + label;
    return line;
}

QString OperatingSystemLine(const QString& description, const QString& servicePack)
{
    QString line = QStringLiteral("Running on ") + description;
    if (!servicePack.isEmpty())
        line += QStringLiteral("\n ") + servicePack;
    return line;
}

QString BuildDateText(int year, int month, int day, const QString& separator)
{
    // Month and day are not padded, but the year has four digits: year 5, month 3, day 7 with "-"
    // gives "3-7-0005".
    return QString::number(month) + separator + QString::number(day) + separator +
           QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString DateSeparatorOf(const QString& shortDateFormat)
{
    for (const QChar c : shortDateFormat) {
        // The first character that is not a letter, blank or quote is the separator: "yyyy-MM-dd"
        // gives "-", and a format with none, such as "d MMMM yyyy", falls back to "/".
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c);
    }
    return QStringLiteral("/");
}

namespace {

// A label that sizes itself to its text, wrapping at the panel's right edge.
void fitToPanelWidth(QLabel* label)
{
    // Eight pixels short of the panel's right edge: at x 120 in the 313-pixel panel the label is
    // 185 wide, and its height is what its wrapped text needs at that width.
    const int width = label->parentWidget()->width() - label->x() - 8;
    label->resize(width, label->heightForWidth(width));
}

} // namespace

TFormAbout::TFormAbout(Services& services, const QString& productName, QWidget* parent)
    : QDialog(parent, kDialogFrame), services_(services)
{
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(artwork::programIcon());
    setFont(WindowFont());
    setFixedSize(326, 219);
    // The controls must exist before FormCreate, which writes into them.
    createControls();
    try {
        FormCreate(productName);
    } catch (const std::exception& error) {
        services_.dialogs.errorReport(errorReportText(error.what()));
    }
}

void TFormAbout::createControls()
{
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 313, 177);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(2, 8, 111, 116);
    // Drawn at the size it is shown and at the screen's device pixel ratio: nothing is enlarged.
    ProgramIcon->setPixmap(artwork::productPicture(ProgramIcon->size(), devicePixelRatioF()));
    ProgramIcon->setScaledContents(true);

    ProductName = new QLabel(QStringLiteral("Product Name"), Panel1);
    ProductName->setGeometry(120, 16, 185, 33);
    QFont bold = font();
    bold.setBold(true);
    ProductName->setFont(bold);
    ProductName->setWordWrap(true);
    ProductName->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblVersion = new QLabel(QStringLiteral("Version 0.0.0"), Panel1);
    lblVersion->move(120, 48);
    lblVersion->adjustSize();

    lblOS = new QLabel(QStringLiteral("OS Info"), Panel1);
    lblOS->move(120, 72);
    // Linux distributions have longer names than Windows editions: wrap within the panel
    // instead of running past its edge.
    lblOS->setWordWrap(true);
    lblOS->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fitToPanelWidth(lblOS);

    lblCopyright = new QLabel(QStringLiteral("Copyright \u00A9 2004 Ferrowind Software"), Panel1);
    lblCopyright->setGeometry(88, 112, 200, 13);

    lblComments = new QLabel(QStringLiteral("www.ferrowind.com"), Panel1);
    lblComments->setGeometry(88, 128, 129, 13);
    lblComments->setWordWrap(true);

    lblDisclaimer = new QLabel(
        QStringLiteral("Warning: This software is to be used \"as is\".  No warranty is written or implied."), Panel1);
    lblDisclaimer->setGeometry(8, 144, 285, 26);
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(143, 188, 75, 25);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        // OKButtonClick hides the window first; accept then ends exec with Accepted.
        OKButtonClick();
        accept();
    });
}

void TFormAbout::FormCreate(const QString& productName)
{
    QString date;
    try {
        // The build date is the executable's modification date; without one, or on an error while
        // reading it, the date stays empty.
        if (const auto built = fs::modificationDate(services_.executablePath)) {
            const QString separator = DateSeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat));
            date = BuildDateText(built->year, built->month, built->day, separator);
        }
    } catch (...) {
        // No build date is no reason to fail the window.
    }

    std::string description;
    std::string servicePack;
    int osMajor = 0;
    int osMinor = 0;
    int osBuild = 0;
    // The result is not checked: the line shows whatever GetWindowsVersion left, starting from
    // empty texts.
    GetWindowsVersion(description, osMajor, osMinor, osBuild, servicePack);
    lblOS->setText(OperatingSystemLine(QString::fromStdString(description), QString::fromStdString(servicePack)));
    // Fitted again, because the new text may wrap to more lines than the placeholder did.
    fitToPanelWidth(lblOS);

    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    std::string label;
    // Its result is not checked either; the outputs start at 0 and empty.
    GetVersionInfo(services_.executablePath, major, minor, release, build, label);
    lblVersion->setText(VersionLine(major, minor, release, build, date, QString::fromStdString(label)));
    // Not wrapped, so the label grows to its text, taking a second line when there is a build-kind
    // label.
    lblVersion->adjustSize();

    ProductName->setText(productName);
}

void TFormAbout::OKButtonClick()
{
    hide();
}

void TFormAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return; // there is no cancel button
    QDialog::keyPressEvent(event);
}

} // namespace pelmorra
