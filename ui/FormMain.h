#pragma once

#include "conversion/BmpToJpg.h"
#include "conversion/ConversionWorkers.h"
#include "conversion/RunReport.h"
#include "conversion/WatchThread.h"
#include "installation/ConversionChoices.h"
#include "ui/Services.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace pelmorra {

class ClickableLabel;
class DrivePaths;
struct DiscoveryPlaces;
class LabeledEdit;
class RadioGroup;
class MainWindowView;

// The edition selector's frame for `editions` items: at its designed place (48, 0), 185 pixels
// wide, one row of 14 pixels per item (57 pixels high for the table's three editions); more items
// than fit above the game folder's caption (its top at captionTop) share the room there.
QRect EditionSelectorGeometry(int editions, int captionTop);

// The main window. Its controls hold every setting of the program; its handlers are thin and
// call the plain operations of the conversion, installation and update code.
class TFormMain : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs the start-up sequence while it is still hidden.
    explicit TFormMain(Services& services, QWidget* parent = nullptr);
    // Runs FormDestroy (the settings are saved) once, when the window goes.
    ~TFormMain() override;

    // Controls, named as the rest of the program knows them.
    QLabel* ImageIcon = nullptr;
    ClickableLabel* lblCheckForUpdates = nullptr;
    LabeledEdit* EditUTDir = nullptr;
    LabeledEdit* EditDropDirectory = nullptr;
    RadioGroup* RadioGroupOption = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonConvert = nullptr;
    RadioGroup* RadioGroupVersion = nullptr;
    QLabel* StatusBar1 = nullptr; // the status bar's single panel
    QPushButton* ButtonSearch = nullptr;
    QCheckBox* CheckBoxRename = nullptr;
    QPushButton* ButtonBrowse = nullptr;
    QCheckBox* cbxAutoUpdateCheck = nullptr;
    QTimer* tmrGetUpdate = nullptr;
    QList<QPixmap> ImageListIcons;
    TBmpToJpeg BmpToJpeg1;
    // The threads a conversion run spreads its screenshots over.
    ConversionWorkers ConversionWorkers1;
    // The player's choices of Convert > Options..., kept in the settings file beside the six settings.
    ConversionChoices Choices;

    QAction* Exit1 = nullptr;
    QAction* Go1 = nullptr;
    QAction* miWatchFolder = nullptr; // checkable: new screenshots are converted as they appear
    QAction* miOptions = nullptr;
    QAction* miReadme = nullptr;
    QAction* miForums = nullptr;
    QAction* miWebsite = nullptr;
    QAction* miCheckForUpdate = nullptr;
    QAction* About1 = nullptr;

    // Handlers (public so tests and the start-up sequence can run them as the platform would).
    void ButtonConvertClick();
    void Go1Click();
    void RadioGroupOptionClick();
    void RadioGroupVersionClick();
    void ButtonSearchClick();
    void ButtonCloseClick();
    void Exit1Click();
    void ButtonBrowseClick();
    void EditDropDirectoryDblClick();
    void EditDropDirectoryExit();
    void miReadmeClick();
    void miForumsClick();
    void miWebsiteClick();
    void About1Click();
    // Sender: true for the menu item or the window, false for the automatic check at start-up.
    void miCheckForUpdateClick(bool hasSender);
    void lblCheckForUpdatesClick();
    void tmrGetUpdateTimer();
    // Shows which files of the last run (or of the watch) failed and why; nothing when none failed.
    void StatusBar1DblClick();
    // The watch menu item changed its checked state.
    void miWatchFolderClick();
    // Convert > Options...: the dialog of the player's choices; OK takes them.
    void miOptionsClick();
    // Files or folders dropped onto the window: converted as Go converts the screenshots, with
    // the same progress and final texts.
    void ConvertDroppedFiles(const std::vector<std::string>& paths);

    bool CheckForUpdate();
    void GetUpdate();
    void OpenWithShell(const std::string& target);

    QString statusText() const;
    Services& services() { return services_; }
    // The folder being watched, or empty while the watch is off.
    std::string watchedFolder() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void createMenu();
    void connectHandlers();
    void FormCreate();
    void FormDestroy();
    void ConvertScreenShots();
    // Runs a conversion with the watch resting, and shows its failures.
    RunReport runConversion(const std::function<RunReport()>& run);
    void showRunFailures(const RunReport& report);
    void showFailures(const RunReport& report, const std::string& headline);
    DrivePaths drives() const;
    DiscoveryPlaces places() const;
    void startWatch();
    void stopWatch(const std::string& statusText);
    void retargetWatch();
    // What the watch's thread did, on the window's thread.
    void watchUpdated(const WatchThread::Update& update);
    // The player changed the option, the destination, the rename box or the choices.
    void conversionSettingsChanged();
    // Runs a handler; an error that escapes it goes to the default error report.
    void guarded(const std::function<void()>& handler);

    Services& services_;
    std::unique_ptr<MainWindowView> view_;
    std::string runFailures_; // the last run's failures as the information box shows them
    // The watch exists while the menu item is checked; it rests while a run is going.
    std::unique_ptr<WatchThread> watch_;
    unsigned watchNumber_ = 0; // an update of a watch that has gone since is not shown
    int runsInProgress_ = 0;
};

} // namespace pelmorra
