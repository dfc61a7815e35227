#include "ui/FormMain.h"

#include "conversion/ConversionRun.h"
#include "conversion/ScreenShotWatch.h"
#include "installation/Discovery.h"
#include "installation/Editions.h"
#include "installation/InstallationView.h"
#include "installation/ProgramFiles.h"
#include "installation/Settings.h"
#include "installation/StartupSequence.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "resources/Artwork.h"
#include "ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/FolderPicker.h"
#include "ui/FormAbout.h"
#include "ui/FormOptions.h"
#include "ui/RadioGroup.h"
#include "ui/WebAddresses.h"
#include "version/UpdateCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <initializer_list>

namespace pelmorra {

namespace {

QString toQt(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

// Geometry of the window as designed: client pixels below the menu bar.
constexpr int kClientWidth = 488;
constexpr int kClientHeight = 245;
constexpr int kStatusBarHeight = 19;
// Failed files listed in the status bar's tooltip and information box; the rest are counted.
constexpr std::size_t kFailuresShown = 20;
// The edition selector's place and its rows as designed; its height follows the editions.
constexpr int kEditionSelectorLeft = 48;
constexpr int kEditionSelectorTop = 0;
constexpr int kEditionSelectorWidth = 185;
constexpr int kEditionRowHeight = 14;
constexpr int kSpaceAboveCaption = 1;

} // namespace

QRect EditionSelectorGeometry(int editions, int captionTop)
{
    const int designed = RadioGroup::frameHeightFor(editions, kEditionRowHeight);
    const int room = captionTop - kSpaceAboveCaption - kEditionSelectorTop;
    return QRect(kEditionSelectorLeft, kEditionSelectorTop, kEditionSelectorWidth, std::min(designed, room));
}

// The window's controls as the conversion run and the installation code see them.
class MainWindowView : public ConversionHost, public InstallationView {
public:
    explicit MainWindowView(TFormMain& form) : form_(form) {}

    std::string gameFolderText() const override { return toStd(form_.EditUTDir->text()); }
    void setGameFolderText(const std::string& text) override { form_.EditUTDir->setText(toQt(text)); }
    std::string destinationText() const override { return toStd(form_.EditDropDirectory->text()); }
    void setDestinationText(const std::string& text) override { form_.EditDropDirectory->setText(toQt(text)); }
    GameEdition edition() const override { return form_.RadioGroupVersion->itemIndex(); }
    void setEdition(int index) override { form_.RadioGroupVersion->setItemIndex(index); }
    int conversionMode() const override { return form_.RadioGroupOption->itemIndex(); }
    void setConversionMode(int index) override { form_.RadioGroupOption->setItemIndex(index); }
    bool renameChecked() const override { return form_.CheckBoxRename->isChecked(); }
    void setRenameChecked(bool checked) override { form_.CheckBoxRename->setChecked(checked); }
    bool autoUpdateChecked() const override { return form_.cbxAutoUpdateCheck->isChecked(); }
    void setAutoUpdateChecked(bool checked) override { form_.cbxAutoUpdateCheck->setChecked(checked); }
    ConversionChoices choices() const override { return form_.Choices; }
    void setChoices(const ConversionChoices& choices) override { form_.Choices = choices; }

    void showProgress(const std::string& text) override
    {
        form_.StatusBar1->setText(toQt(text));
        form_.repaint();
        QCoreApplication::processEvents();
    }
    void showStatus(const std::string& text) override { form_.StatusBar1->setText(toQt(text)); }
    void refreshEditionDisplay() override { form_.RadioGroupVersionClick(); }
    void setInstallationChoosable(bool choosable) override
    {
        form_.RadioGroupVersion->setEnabled(choosable);
        form_.EditUTDir->setEnabled(choosable);
        form_.ButtonSearch->setVisible(choosable);
    }

private:
    TFormMain& form_;
};

TFormMain::TFormMain(Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services), view_(std::make_unique<MainWindowView>(*this))
{
    setWindowTitle(QStringLiteral("UT2004/UT2003/UT Pelmorra"));
    setFont(WindowFont());

    createControls();
    createMenu();
    connectHandlers();
    // Screenshots or a folder of them dropped onto the window are converted as Go converts.
    setAcceptDrops(true);

    // The status bar with its frame, so that its lower edge is not cut off.
    const int height = menuBar()->sizeHint().height() + kClientHeight + statusBar()->height();
    resize(kClientWidth, height);

    FormCreate();
}

TFormMain::~TFormMain()
{
    // The game folder edit reports the end of its editing when it loses the focus as the widgets
    // go; by then there is no window left to re-target the watch.
    disconnect(EditUTDir, nullptr, this, nullptr);
    stopWatch({});
    FormDestroy();
}

void TFormMain::createControls()
{
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    ImageIcon = new QLabel(client);
    ImageIcon->setGeometry(8, 16, 32, 32);
    // Drawn at the screen's device pixel ratio, so they stay sharp on a high-density screen.
    ImageListIcons = artwork::editionIcons(devicePixelRatioF());
    ImageIcon->setPixmap(artwork::programIcon().pixmap(QSize(32, 32), devicePixelRatioF()));

    lblCheckForUpdates = new ClickableLabel(QStringLiteral("Check For Updates"), client);
    {
        QFont linkFont = lblCheckForUpdates->font();
        linkFont.setUnderline(true);
        lblCheckForUpdates->setFont(linkFont);
        QPalette palette = lblCheckForUpdates->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        lblCheckForUpdates->setPalette(palette);
        lblCheckForUpdates->setCursor(Qt::PointingHandCursor);
        lblCheckForUpdates->move(373, 230);
        lblCheckForUpdates->adjustSize();
    }

    EditUTDir = new LabeledEdit(QStringLiteral("Unreal Tournament Directory:"), client);
    EditUTDir->place(8, 80, 353, 21);

    EditDropDirectory = new LabeledEdit(QStringLiteral("Destination Directory"), client);
    EditDropDirectory->place(8, 120, 353, 21);
    EditDropDirectory->setHint(QStringLiteral("HINT: You can double click the text box to open the folder"));

    RadioGroupOption = new RadioGroup(QStringLiteral("Convertsion Options"),
                                      {QStringLiteral("Convert to jpg and leave in system folder"),
                                       QStringLiteral("Convert to jpg and move to Destination Directory"),
                                       QStringLiteral("Leave as bmp and move to Destination Directory")},
                                      client);
    RadioGroupOption->setGeometry(8, 152, 473, 73);

    QFont boldFont = font();
    boldFont.setBold(true);

    ButtonClose =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Close"), client);
    ButtonClose->setGeometry(392, 0, 91, 25);
    ButtonClose->setFont(boldFont);
    // Alt+C is also the Convert menu's access key; as in a classic Windows window the menu bar's
    // wins. The button keeps its underlined letter and is reached by a click or by Tab and Enter.
    ButtonClose->setShortcut(QKeySequence());

    ButtonConvert = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Go"), client);
    ButtonConvert->setGeometry(392, 32, 89, 57);
    QFont goFont(QStringLiteral("Arial Black"));
    goFont.setPixelSize(19);
    goFont.setWeight(QFont::Black);
    ButtonConvert->setFont(goFont);
    ButtonConvert->setIconSize(QSize(20, 20));
    ButtonConvert->setDefault(true);

    QStringList editionCaptions;
    for (const Edition& edition : kEditions)
        editionCaptions << toQt(std::string(edition.caption));
    RadioGroupVersion = new RadioGroup(QStringLiteral("UT Version"), editionCaptions, client);
    RadioGroupVersion->setGeometry(EditionSelectorGeometry(RadioGroupVersion->count(), EditUTDir->label()->y()));

    // A magnifying glass: the style's ignore glyph is a waste bin, which reads as "delete".
    ButtonSearch = new QPushButton(artwork::searchGlyph(), QStringLiteral("&Search For UT"), client);
    ButtonSearch->setGeometry(236, 16, 141, 41);
    ButtonSearch->setFont(boldFont);
    ButtonSearch->hide();

    CheckBoxRename = new QCheckBox(QStringLiteral("Rename using timestamp"), client);
    CheckBoxRename->setGeometry(296, 168, 161, 17);

    ButtonBrowse = new QPushButton(QStringLiteral("&Browse"), client);
    ButtonBrowse->setGeometry(392, 120, 89, 25);
    ButtonBrowse->setFont(boldFont);
    ButtonBrowse->setDefault(true); // drawn as a default button; Enter still reaches Go first

    cbxAutoUpdateCheck = new QCheckBox(QStringLiteral("Automatically Check for Updates"), client);
    cbxAutoUpdateCheck->setGeometry(296, 192, 177, 17);

    // The check boxes sit over the options frame but belong to the window.
    CheckBoxRename->raise();
    cbxAutoUpdateCheck->raise();

    // A caption keeps its place but never loses a glyph to its designed width: the stand-in
    // fonts run a little wider than MS Sans Serif.
    for (QWidget* captioned : std::initializer_list<QWidget*>{CheckBoxRename, cbxAutoUpdateCheck, lblCheckForUpdates})
        captioned->resize(std::max(captioned->width(), captioned->sizeHint().width()), captioned->height());

    StatusBar1 = new QLabel(this);
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(StatusBar1, 1);
    statusBar()->setFixedHeight(kStatusBarHeight + 2);

    // Designed state: option 0 with the destination disabled, edition 0.
    RadioGroupOption->setItemIndex(0);
    EditDropDirectory->setEnabled(false);
    RadioGroupVersion->setItemIndex(0);

    // Tab order as designed: the two edits, the options, Close, Go, the editions, Search,
    // the rename box, Browse, the update box.
    QWidget* order[] = {EditUTDir,         EditDropDirectory, RadioGroupOption, ButtonClose,  ButtonConvert,
                        RadioGroupVersion, ButtonSearch,      CheckBoxRename,   ButtonBrowse, cbxAutoUpdateCheck};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    tmrGetUpdate = new QTimer(this);
    tmrGetUpdate->setInterval(1000);
}

void TFormMain::createMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    Exit1 = file->addAction(QStringLiteral("&Exit"));
    QMenu* convert = menuBar()->addMenu(QStringLiteral("&Convert"));
    Go1 = convert->addAction(QStringLiteral("&Go"));
    miWatchFolder = convert->addAction(QStringLiteral("&Watch Folder"));
    miWatchFolder->setCheckable(true);
    miOptions = convert->addAction(QStringLiteral("&Options..."));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    miReadme = help->addAction(QStringLiteral("View Readme"));
    miForums = help->addAction(QStringLiteral("Help Forums"));
    miWebsite = help->addAction(QStringLiteral("Ferrowind Software Website"));
    help->addSeparator();
    miCheckForUpdate = help->addAction(QStringLiteral("Check For Update"));
    help->addSeparator();
    About1 = help->addAction(QStringLiteral("&About"));

    // Drop-down menus are windows of their own and would take the application's larger font;
    // they use the menu bar's.
    for (QMenu* menu : {file, convert, help})
        menu->setFont(menuBar()->font());
}

void TFormMain::connectHandlers()
{
    auto wire = [this](auto* sender, auto signal, void (TFormMain::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    wire(ButtonConvert, &QPushButton::clicked, &TFormMain::ButtonConvertClick);
    // The close kind of button closes the window; its attached handler does not run.
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    wire(ButtonSearch, &QPushButton::clicked, &TFormMain::ButtonSearchClick);
    wire(ButtonBrowse, &QPushButton::clicked, &TFormMain::ButtonBrowseClick);
    wire(RadioGroupOption, &RadioGroup::selectionChanged, &TFormMain::RadioGroupOptionClick);
    wire(RadioGroupVersion, &RadioGroup::selectionChanged, &TFormMain::RadioGroupVersionClick);
    wire(EditDropDirectory, &LabeledEdit::doubleClicked, &TFormMain::EditDropDirectoryDblClick);
    wire(EditDropDirectory, &LabeledEdit::exited, &TFormMain::EditDropDirectoryExit);
    wire(lblCheckForUpdates, &ClickableLabel::clicked, &TFormMain::lblCheckForUpdatesClick);
    wire(tmrGetUpdate, &QTimer::timeout, &TFormMain::tmrGetUpdateTimer);
    wire(Exit1, &QAction::triggered, &TFormMain::Exit1Click);
    wire(Go1, &QAction::triggered, &TFormMain::Go1Click);
    wire(miReadme, &QAction::triggered, &TFormMain::miReadmeClick);
    wire(miForums, &QAction::triggered, &TFormMain::miForumsClick);
    wire(miWebsite, &QAction::triggered, &TFormMain::miWebsiteClick);
    wire(About1, &QAction::triggered, &TFormMain::About1Click);
    wire(miWatchFolder, &QAction::toggled, &TFormMain::miWatchFolderClick);
    wire(miOptions, &QAction::triggered, &TFormMain::miOptionsClick);
    // A new game folder moves the watch: when the user has finished typing it, or at once when
    // the program (the Search button, the start-up) puts it there.
    wire(EditUTDir, &QLineEdit::editingFinished, &TFormMain::retargetWatch);
    // The watch's thread handles its next files with what the player chose since.
    wire(RadioGroupOption, &RadioGroup::selectionChanged, &TFormMain::conversionSettingsChanged);
    wire(EditDropDirectory, &QLineEdit::textChanged, &TFormMain::conversionSettingsChanged);
    wire(CheckBoxRename, &QCheckBox::toggled, &TFormMain::conversionSettingsChanged);
    connect(EditUTDir, &QLineEdit::textChanged, this, [this] {
        if (!EditUTDir->hasFocus())
            guarded([this] { retargetWatch(); });
    });
    connect(miCheckForUpdate, &QAction::triggered, this, [this] { guarded([this] { miCheckForUpdateClick(true); }); });

    // Enter and Escape are the window's, whichever control has the focus.
    for (QWidget* child : centralWidget()->findChildren<QWidget*>())
        child->installEventFilter(this);
    // A double click anywhere on the status bar shows the last run's failures.
    statusBar()->installEventFilter(this);
    StatusBar1->installEventFilter(this);
}

void TFormMain::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        services_.dialogs.errorReport(errorReportText(error.what()));
    }
}

QString TFormMain::statusText() const
{
    return StatusBar1->text();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == StatusBar1 || watched == statusBar())) {
        guarded([this] { StatusBar1DblClick(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            // A focused push button takes Enter itself; any other control gives it to the first
            // default button, which is Go.
            if (auto* button = qobject_cast<QPushButton*>(watched))
                button->click();
            else
                ButtonConvert->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape)
            return true; // the window has no cancel button
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // The window stays until the message loop has ended; it is destroyed (and the settings
    // saved) after that.
    event->ignore();
    services_.requestQuit();
}

void TFormMain::FormCreate()
{
    guarded([this] {
        RunStartupSequence(
            *view_, services_.dialogs, services_.registry, drives(), services_.executablePath,
            [this] { miCheckForUpdateClick(false); }, places());
    });
}

void TFormMain::FormDestroy()
{
    guarded([this] { SaveSettings(*view_, services_.executablePath); });
}

DrivePaths TFormMain::drives() const
{
    return DrivePaths(services_.winePrefix);
}

DiscoveryPlaces TFormMain::places() const
{
    DiscoveryMemory memory;
    memory.registryFiles = services_.registryFiles;
    return DiscoveryPlaces{services_.homeFolder, services_.winePrefix, services_.dataHome, services_.configHome,
                           std::make_shared<DiscoveryMemory>(std::move(memory))};
}

void TFormMain::ButtonConvertClick()
{
    ConvertScreenShots();
}

void TFormMain::Go1Click()
{
    ButtonConvertClick();
}

RunReport TFormMain::runConversion(const std::function<RunReport()>& run)
{
    // The progress texts replace the last run's final text, and with it its failures.
    showRunFailures({});
    // The watch rests while a run lists and handles the folder; what happened meanwhile waits in
    // the kernel's queue, and files the run took are gone by then.
    ++runsInProgress_;
    if (watch_)
        watch_->rest(true);
    RunReport report;
    try {
        report = run();
    } catch (...) {
        --runsInProgress_;
        if (watch_ && runsInProgress_ == 0)
            watch_->rest(false);
        throw;
    }
    --runsInProgress_;
    if (watch_ && runsInProgress_ == 0)
        watch_->rest(false);
    showRunFailures(report);
    return report;
}

void TFormMain::ConvertDroppedFiles(const std::vector<std::string>& paths)
{
    // A drop during a run's event processing waits for that run's files in flight, as a second
    // run does, and then names its files against the folders as they are.
    runConversion(
        [this, &paths] { return ConvertGivenFiles(*view_, ConversionWorkers1, ListGivenFiles(paths, *view_)); });
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(toStd(url.toLocalFile()));
    if (paths.empty())
        return;
    event->acceptProposedAction();
    guarded([this, &paths] { ConvertDroppedFiles(paths); });
}

void TFormMain::miOptionsClick()
{
    TFormOptions options(Choices, this);
    if (options.exec() == QDialog::Accepted) {
        Choices = options.choices();
        conversionSettingsChanged();
    }
}

void TFormMain::ConvertScreenShots()
{
    const RunReport report = runConversion([this] { return pelmorra::ConvertScreenShots(*view_, ConversionWorkers1); });
    // Nothing listed because nothing is where the game folder and edition point: said after the final text.
    if (report.listed == 0 && runsInProgress_ == 0) {
        if (const std::string missing = MissingScreenShotFolderText(*view_); !missing.empty())
            StatusBar1->setText(StatusBar1->text() + QLatin1Char(' ') + toQt(missing));
    }
}

void TFormMain::showRunFailures(const RunReport& report)
{
    showFailures(report, RunStatusText(report));
}

void TFormMain::showFailures(const RunReport& report, const std::string& headline)
{
    if (report.failures.empty() && report.kept.empty()) {
        runFailures_.clear();
        StatusBar1->setToolTip(QString());
        return;
    }
    const std::string lines = RunFailureLines(report, kFailuresShown);
    // The window lists every file; the tooltip, which cannot scroll, the first few.
    runFailures_ = headline + "\n\n" + RunFailureLines(report);
    if (!report.failures.empty())
        runFailures_ += "\n\nThe bitmaps of the files that failed were kept where they were.";
    StatusBar1->setToolTip(toQt(lines + "\n\nDouble-click for this list in a window."));
}

void TFormMain::StatusBar1DblClick()
{
    if (!runFailures_.empty())
        services_.dialogs.list(runFailures_);
}

void TFormMain::RadioGroupOptionClick()
{
    EditDropDirectory->setEnabled(RadioGroupOption->itemIndex() > 0);
}

void TFormMain::RadioGroupVersionClick()
{
    const GameEdition edition = RadioGroupVersion->itemIndex();
    ImageIcon->setPixmap(edition >= 0 && edition < ImageListIcons.size() ? ImageListIcons[edition] : QPixmap());
    retargetWatch();
    if (const Edition* selected = editionAt(edition))
        ButtonSearch->setText(toQt(std::string(selected->searchCaption)));
    RadioGroupOption->setItemText(0, toQt(OptionZeroCaption(toStd(RadioGroupOption->itemText(0)), edition)));
}

void TFormMain::ButtonSearchClick()
{
    SearchButtonClick(*view_, services_.registry, drives(), services_.dialogs, places());
}

void TFormMain::ButtonCloseClick()
{
    services_.requestQuit();
}

void TFormMain::Exit1Click()
{
    ButtonCloseClick();
}

void TFormMain::ButtonBrowseClick()
{
    const std::string start = PickerStartFolder(toStd(EditDropDirectory->text()), toStd(QDir::currentPath()));
    if (const auto chosen = services_.dialogs.pickFolder(start))
        EditDropDirectory->setText(toQt(*chosen));
}

void TFormMain::EditDropDirectoryDblClick()
{
    if (!EditDropDirectory->isEnabled())
        return;
    OpenWithShell(toStd(EditDropDirectory->text()));
}

void TFormMain::EditDropDirectoryExit()
{
    DestinationExit(*view_, services_.dialogs);
}

void TFormMain::miReadmeClick()
{
    OpenWithShell(ReadmeLocation(services_.executablePath));
}

void TFormMain::miForumsClick()
{
    OpenWithShell(kForumAddress);
}

void TFormMain::miWebsiteClick()
{
    OpenWithShell(homePageAddress());
}

void TFormMain::About1Click()
{
    auto about = std::make_unique<TFormAbout>(services_, windowTitle(), this);
    about->exec();
}

void TFormMain::miCheckForUpdateClick(bool hasSender)
{
    const auto client = services_.makeUpdateClient();
    RunUpdateCheckCommand(*client, services_.dialogs, services_.executablePath, hasSender,
                          [this] { tmrGetUpdate->start(); });
}

void TFormMain::lblCheckForUpdatesClick()
{
    miCheckForUpdateClick(true);
}

void TFormMain::tmrGetUpdateTimer()
{
    tmrGetUpdate->stop();
    GetUpdate();
}

void TFormMain::miWatchFolderClick()
{
    if (miWatchFolder->isChecked())
        startWatch();
    else
        stopWatch(watch_ ? watch_->stoppedText() : std::string());
}

std::string TFormMain::watchedFolder() const
{
    return watch_ ? watch_->folder() : std::string();
}

void TFormMain::startWatch()
{
    watch_.reset();
    const unsigned number = ++watchNumber_;
    // The watch's thread hands its updates to the window's thread; one of a watch that has gone
    // (or of a window that has) is dropped.
    auto listener = [this, number](WatchThread::Update update) {
        QMetaObject::invokeMethod(
            this,
            [this, number, update = std::move(update)] {
                if (number == watchNumber_)
                    guarded([&] { watchUpdated(update); });
            },
            Qt::QueuedConnection);
    };
    try {
        watch_ = std::make_unique<WatchThread>(*view_, std::move(listener));
    } catch (const std::exception& error) {
        // Nothing to watch: the item goes back off and the status bar says why.
        const QSignalBlocker quiet(miWatchFolder);
        miWatchFolder->setChecked(false);
        StatusBar1->setText(toQt(error.what()));
        return;
    }
    watch_->rest(runsInProgress_ > 0);
    StatusBar1->setText(toQt(watch_->statusText()));
    showFailures(watch_->report(), watch_->statusText());
}

void TFormMain::stopWatch(const std::string& statusText)
{
    if (!watch_)
        return;
    ++watchNumber_;
    watch_.reset(); // the files in flight are finished first
    {
        const QSignalBlocker quiet(miWatchFolder);
        miWatchFolder->setChecked(false);
    }
    if (!statusText.empty())
        StatusBar1->setText(toQt(statusText));
}

void TFormMain::retargetWatch()
{
    if (!watch_ || !miWatchFolder)
        return;
    // Watches the folder the game folder and edition give now, unless that is the one watched.
    if (ScreenShotWatch::folderFor(*view_) != watch_->folder())
        startWatch();
}

void TFormMain::conversionSettingsChanged()
{
    if (watch_)
        watch_->useSettings(*view_);
}

void TFormMain::watchUpdated(const WatchThread::Update& update)
{
    if (!update.ended.empty()) {
        stopWatch(update.ended);
        return;
    }
    if (Choices.notify && services_.notify) {
        for (const auto& file : update.handled) {
            const std::string name = paths::namePart(file.source);
            if (file.outcome.failed)
                services_.notify(name + " failed", file.outcome.reason);
            else
                services_.notify(name + (file.outcome.moved ? " moved" : " converted"), file.outcome.target);
        }
    }
    // A run's progress and final text keep the status bar while the run goes.
    if (runsInProgress_ == 0) {
        StatusBar1->setText(toQt(update.statusText));
        showFailures(update.report, update.statusText);
    }
}

bool TFormMain::CheckForUpdate()
{
    const auto client = services_.makeUpdateClient();
    return pelmorra::CheckForUpdate(*client, services_.dialogs, services_.executablePath);
}

void TFormMain::GetUpdate()
{
    OpenWithShell(downloadPageAddress());
}

void TFormMain::OpenWithShell(const std::string& target)
{
    if (target.empty())
        return; // nothing to open, nothing to show
    try {
        services_.shell.open(target);
    } catch (const std::exception& error) {
        services_.dialogs.errorReport(errorReportText(error.what()));
    }
}

} // namespace pelmorra
