/*
 * Shows a ConversionChoices in a dialog and reads it back. Each combo box lists its items in the
 * order of its enum's values, so a box's current index is the chosen value: the constructor
 * selects an item by casting the enum to int, and choices() casts the index back. The quality box
 * is enabled only while JPEG is the format.
 */
#include "ui/FormOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pelmorra {

namespace {

// The items of each list in the order of its choices.
void fill(QComboBox* box, std::initializer_list<const char*> items, int selected)
{
    // Items go in the order given, so item i stands for enum value i; the selection is set only
    // after the list is filled.
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    box->setCurrentIndex(selected);
}

} // namespace

TFormOptions::TFormOptions(const ConversionChoices& choices, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Options"));

    ComboBoxOriginals = new QComboBox(this);
    fill(ComboBoxOriginals, {"Delete", "Move to the trash", "Keep"}, static_cast<int>(choices.originals));
    ComboBoxStamp = new QComboBox(this);
    fill(ComboBoxStamp, {"mm-dd-yyyy_hhnnss", "yyyy-mm-dd_hh-nn-ss (sorts by date)"}, static_cast<int>(choices.stamp));
    ComboBoxFormat = new QComboBox(this);
    fill(ComboBoxFormat, {"JPEG", "WebP (lossless)", "PNG (lossless)"}, static_cast<int>(choices.format));
    SpinEditQuality = new QSpinBox(this);
    // The range is set before the value, so setValue clamps a stored quality into
    // kLowestJpegQuality..kHighestJpegQuality.
    SpinEditQuality->setRange(kLowestJpegQuality, kHighestJpegQuality);
    SpinEditQuality->setValue(choices.jpegQuality);
    CheckBoxNotify = new QCheckBox(QStringLiteral("Tell the desktop what the folder watch converts"), this);
    CheckBoxNotify->setChecked(choices.notify);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Screenshots once converted:"), ComboBoxOriginals);
    form->addRow(QStringLiteral("Names with the time:"), ComboBoxStamp);
    form->addRow(QStringLiteral("Format:"), ComboBoxFormat);
    form->addRow(QStringLiteral("JPEG quality:"), SpinEditQuality);
    form->addRow(CheckBoxNotify);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(ComboBoxFormat, &QComboBox::currentIndexChanged, this, [this] { ComboBoxFormatChange(); });
    // Run once by hand so the starting enabled state fits the loaded format: with PNG (index 2)
    // the quality box starts disabled.
    ComboBoxFormatChange();
}

void TFormOptions::ComboBoxFormatChange()
{
    SpinEditQuality->setEnabled(ComboBoxFormat->currentIndex() == static_cast<int>(OutputFormat::Jpeg));
}

ConversionChoices TFormOptions::choices() const
{
    // Each field is rebuilt from the controls, so Cancel leaves the caller's own choices
    // untouched.
    ConversionChoices choices;
    choices.originals = static_cast<Originals>(ComboBoxOriginals->currentIndex());
    choices.stamp = static_cast<StampPattern>(ComboBoxStamp->currentIndex());
    choices.format = static_cast<OutputFormat>(ComboBoxFormat->currentIndex());
    choices.jpegQuality = SpinEditQuality->value();
    choices.notify = CheckBoxNotify->isChecked();
    return choices;
}

} // namespace pelmorra
