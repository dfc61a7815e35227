#pragma once

#include "installation/ConversionChoices.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace pelmorra {

// Convert > Options...: the player's choices beside the main window's settings (what becomes of
// a screenshot, how a time is written in a name, the format and JPEG quality, notifications of
// the watch). OK takes them, Cancel leaves them as they were.
class TFormOptions : public QDialog {
    Q_OBJECT

public:
    TFormOptions(const ConversionChoices& choices, QWidget* parent = nullptr);

    // The choices as the dialog's controls hold them now.
    ConversionChoices choices() const;

    QComboBox* ComboBoxOriginals = nullptr;
    QComboBox* ComboBoxStamp = nullptr;
    QComboBox* ComboBoxFormat = nullptr;
    QSpinBox* SpinEditQuality = nullptr;
    QCheckBox* CheckBoxNotify = nullptr;

private:
    // The quality applies to JPEG only.
    void ComboBoxFormatChange();
};

} // namespace pelmorra
