#include "ui/QtDialogs.h"

#include "ui/FolderPicker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QDir>
#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace pelmorra {

namespace {

QString toQt(const std::string& text)
{
    return QString::fromStdString(text);
}

// The picker lets the user type a folder that does not exist and offers to create it on OK.
class SelectDirectoryDialog : public QFileDialog {
public:
    SelectDirectoryDialog(const QString& start, Dialogs& dialogs, QWidget* parent)
        : QFileDialog(parent, QStringLiteral("Select Directory"), start), dialogs_(dialogs)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::Directory);
        setAcceptMode(QFileDialog::AcceptOpen);
        setViewMode(QFileDialog::Detail);
        // Names, sizes and dates show whole: the columns follow their contents each time a
        // folder has been read.
        auto* model = findChild<QFileSystemModel*>();
        auto* list = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (model && list)
            connect(model, &QFileSystemModel::directoryLoaded, list, [this, list] { fitColumns(list); });
        // Qt greys out its OK button while the typed folder does not exist; here such a name is
        // allowed (OK offers to create it), so the button stays usable whenever a name is typed.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            okButton_ = buttons->button(QDialogButtonBox::Open);
            if (okButton_)
                okButton_->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == okButton_ && event->type() == QEvent::EnabledChange && !okButton_->isEnabled() &&
            !chosenFolder().isEmpty())
            QTimer::singleShot(0, okButton_, [button = okButton_] { button->setEnabled(true); });
        return QFileDialog::eventFilter(watched, event);
    }

    // Sizes every column to its contents and widens the dialog (within the screen) until the
    // file list shows them all.
    void fitColumns(QTreeView* list)
    {
        QHeaderView* header = list->header();
        // The last column stretches over any room left; measured it takes only what it needs.
        const bool stretch = header->stretchLastSection();
        header->setStretchLastSection(false);
        int needed = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            list->resizeColumnToContents(column);
            needed += list->columnWidth(column);
        }
        header->setStretchLastSection(stretch);
        const int missing = needed - list->viewport()->width();
        if (missing > 0) {
            const int room = screen() ? screen()->availableGeometry().width() : width() + missing;
            resize(std::min(width() + missing, room), height());
        }
    }

    QString chosenFolder() const
    {
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : QDir::toNativeSeparators(files.first());
    }

    void accept() override
    {
        const QString folder = chosenFolder();
        if (folder.isEmpty() || !AcceptPickedFolder(folder.toStdString(), dialogs_))
            return;
        QFileDialog::accept();
    }

private:
    Dialogs& dialogs_;
    QPointer<QPushButton> okButton_;
};

} // namespace

namespace {

// A Yes/No box whose frame's close box answers neither: Qt would take it for the escape button,
// No. Escape itself still answers No.
class ConfirmationBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        done(QMessageBox::NoButton);
    }
};

} // namespace

QWidget* QtDialogs::dialogParent() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return mainWindow_ && mainWindow_->isVisible() ? mainWindow_.data() : nullptr;
}

Answer QtDialogs::confirm(const std::string& text)
{
    ConfirmationBox box(QMessageBox::Question, QStringLiteral("Confirm"), toQt(text),
                        QMessageBox::Yes | QMessageBox::No, dialogParent(), kDialogFrame);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::None;
    }
}

void QtDialogs::error(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), toQt(text), QMessageBox::Ok, dialogParent(),
                    kDialogFrame);
    box.exec();
}

void QtDialogs::information(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, title_, toQt(text), QMessageBox::Ok, dialogParent(), kDialogFrame);
    box.exec();
}

void QtDialogs::list(const std::string& text)
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(title_);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(toQt(text), &dialog);
    view->setReadOnly(true); // selectable and copyable all the same
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // As large as the text asks for, but never beyond the screen: the box scrolls instead.
    const QFontMetrics metrics(view->font());
    QSize wanted(0, 0);
    for (const QString& line : toQt(text).split(QLatin1Char('\n')))
        wanted.setWidth(std::max(wanted.width(), metrics.horizontalAdvance(line)));
    wanted.setHeight(metrics.lineSpacing() * (static_cast<int>(toQt(text).count(QLatin1Char('\n'))) + 2));
    wanted += QSize(60, 60 + buttons->sizeHint().height());
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 4 / 5 : QSize(800, 600);
    dialog.resize(std::clamp(wanted.width(), 320, std::max(320, room.width())),
                  std::clamp(wanted.height(), 160, std::max(160, room.height())));
    dialog.exec();
}

void QtDialogs::errorReport(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, title_, toQt(text), QMessageBox::Ok, dialogParent(), kDialogFrame);
    box.exec();
}

std::optional<std::string> QtDialogs::pickFolder(const std::string& startFolder)
{
    SelectDirectoryDialog dialog(toQt(startFolder), *this, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenFolder().toStdString();
}

} // namespace pelmorra
