/*
 * A non-modal console window: a read-only output field, a Close button, an auto-logging group and
 * a display group, placed at fixed design coordinates that resizeEvent shifts as the window grows
 * or shrinks. Each control's handler only calls into ConsoleUtilities, which holds the real state
 * and writes back into this window's controls. Closing by the button, by Escape or by the close
 * box all goes through ConsoleUtilities::closeConsole. Saving the shown text goes through the
 * platform save dialog and AtomicFile. Choosing a log file only asks for a path and leaves opening
 * the file to ConsoleUtilities.
 */
#include "dialogs/ConsoleWindow.h"

#include "core/GUDialogs.h"
#include "dialogs/ConsoleUtilities.h"
#include "platform/AtomicFile.h"
#include "platform/DialogPresenter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Offered as the file name by both the Select and the Save as dialogs.
const QString ConsoleWindow::kSuggestedName = QStringLiteral("untitled.log");

namespace {

// The design size; the text grows with the window, the controls below it follow the bottom edge.
constexpr int kDesignWidth = 574;
// The height that all the bounds below are laid out for; resizeEvent measures its offsets from
// this and the design width.
constexpr int kDesignHeight = 413;
const QRect kOutputBounds(20, 14, 532, 273);
const QRect kCloseBounds(483, 374, 69, 20);
const QRect kAutoLoggingBounds(19, 300, 274, 94);
const QRect kDisplayBounds(305, 300, 124, 94);
const QRect kTimestampsBounds(441, 311, 101, 20);

// Controls inside a group box are given in window coordinates.
QRect inGroup(const QRect& window, const QRect& group)
{
    // The log check box at (29,360), in a group at (19,300), lands at (10,60) inside the group.
    return window.translated(-group.topLeft());
}

QFont systemFont(const QWidget* widget)
{
    QFont font = widget->font();
    // Keeps the widget's own font family but fixes the size at 12 pixels, so the captions fit the
    // hard-coded bounds.
    font.setPixelSize(12);
    return font;
}

QPushButton* makeButton(QWidget* parent, const QString& caption, const QRect& bounds)
{
    auto* button = new QPushButton(caption, parent);
    button->setFont(systemFont(button));
    button->setGeometry(bounds);
    // A focused button does not take Return; only the Close button is made default below.
    button->setAutoDefault(false);
    return button;
}

} // namespace

ConsoleWindow::ConsoleWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Console"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
    // Not a document window: the program quits with its last document window, console open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The width never goes below the design width, so dw in resizeEvent is never negative. The
    // height may drop to 200, giving dh down to -213, which leaves the output field 60 pixels
    // tall.
    setMinimumSize(kDesignWidth, 200);
    resize(kDesignWidth, kDesignHeight);
    createControls();
}

void ConsoleWindow::createControls()
{
    m_outputField = new QPlainTextEdit(this);
    m_outputField->setObjectName(QStringLiteral("OutputField"));
    // Only ConsoleUtilities changes the text, by setting this field.
    m_outputField->setReadOnly(true);
    // No horizontal scrolling: lines wrap at the field's width instead.
    m_outputField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outputField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outputField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont mono(QStringLiteral("Monaco"));
    mono.setStyleHint(QFont::Monospace);
    // Families are tried in order; the Monospace style hint covers a system that has none of them.
    mono.setFamilies({QStringLiteral("Monaco"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    mono.setPixelSize(10);
    m_outputField->setFont(mono);
    QPalette palette = m_outputField->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_outputField->setPalette(palette);
    // Starting place only; resizeEvent recomputes it from the same bounds.
    m_outputField->setGeometry(kOutputBounds);

    m_closeItButton = makeButton(this, QStringLiteral("Close"), kCloseBounds);
    m_closeItButton->setObjectName(QStringLiteral("CloseItButton"));
    // Return presses it; Escape too (reject).
    m_closeItButton->setDefault(true);
    // Goes through closeConsole, the same path as the close box.
    connect(m_closeItButton, &QPushButton::clicked, this, [this] { CloseItButton_Action(); });

    m_autoLoggingGroupBox = new QGroupBox(QStringLiteral("Auto Logging"), this);
    m_autoLoggingGroupBox->setObjectName(QStringLiteral("AutoLoggingGroupBox"));
    m_autoLoggingGroupBox->setFont(systemFont(m_autoLoggingGroupBox));
    m_autoLoggingGroupBox->setGeometry(kAutoLoggingBounds);

    m_logCheckBox = new QCheckBox(QStringLiteral("Log output"), m_autoLoggingGroupBox);
    m_logCheckBox->setObjectName(QStringLiteral("LogCheckBox"));
    m_logCheckBox->setFont(systemFont(m_logCheckBox));
    m_logCheckBox->setGeometry(inGroup(QRect(29, 360, 85, 20), kAutoLoggingBounds));
    // Disabled until a log file is open; setAutoLogFile enables it and the log's Close button
    // together.
    m_logCheckBox->setEnabled(false);
    connect(m_logCheckBox, &QCheckBox::clicked, this, [this] { LogCheckBox_Action(); });

    m_logFileLabel = new QLabel(QStringLiteral("Log File:"), m_autoLoggingGroupBox);
    m_logFileLabel->setObjectName(QStringLiteral("LogFileLabel"));
    m_logFileLabel->setFont(systemFont(m_logFileLabel));
    m_logFileLabel->setGeometry(inGroup(QRect(29, 328, 53, 20), kAutoLoggingBounds));

    m_logFileField = new QLineEdit(m_autoLoggingGroupBox);
    m_logFileField->setObjectName(QStringLiteral("LogFileField"));
    m_logFileField->setFont(systemFont(m_logFileField));
    // Shows the open log's name and path; only Select changes it.
    m_logFileField->setReadOnly(true);
    m_logFileField->setGeometry(inGroup(QRect(89, 327, 187, 21), kAutoLoggingBounds));

    m_closeLogButton = makeButton(m_autoLoggingGroupBox, QStringLiteral("Close"),
                                  inGroup(QRect(126, 360, 69, 20), kAutoLoggingBounds));
    m_closeLogButton->setObjectName(QStringLiteral("CloseLogButton"));
    // Nothing to close until a log is open.
    m_closeLogButton->setEnabled(false);
    connect(m_closeLogButton, &QPushButton::clicked, this, [this] { CloseLogButton_Action(); });

    m_selectButton = makeButton(m_autoLoggingGroupBox, QStringLiteral("Select"),
                                inGroup(QRect(207, 360, 69, 20), kAutoLoggingBounds));
    m_selectButton->setObjectName(QStringLiteral("SelectButton"));
    // Asks for a path here; ConsoleUtilities opens the file.
    connect(m_selectButton, &QPushButton::clicked, this, [this] { SelectButton_Action(); });

    m_displayGroupBox = new QGroupBox(QStringLiteral("Display"), this);
    m_displayGroupBox->setObjectName(QStringLiteral("DisplayGroupBox"));
    m_displayGroupBox->setFont(systemFont(m_displayGroupBox));
    m_displayGroupBox->setGeometry(kDisplayBounds);

    m_clearButton =
        makeButton(m_displayGroupBox, QStringLiteral("Clear"), inGroup(QRect(322, 360, 90, 20), kDisplayBounds));
    m_clearButton->setObjectName(QStringLiteral("ClearButton"));
    connect(m_clearButton, &QPushButton::clicked, this, [this] { ClearButton_Action(); });

    m_saveAsButton =
        makeButton(m_displayGroupBox, QStringLiteral("Save as..."), inGroup(QRect(322, 328, 90, 20), kDisplayBounds));
    m_saveAsButton->setObjectName(QStringLiteral("SaveAsButton"));
    connect(m_saveAsButton, &QPushButton::clicked, this, [this] { SaveAsButton_Action(); });

    // Not in a group box, so its bounds are window coordinates as they stand.
    m_timestampsCheckBox = new QCheckBox(QStringLiteral("Time stamps"), this);
    m_timestampsCheckBox->setObjectName(QStringLiteral("TimestampsCheckBox"));
    m_timestampsCheckBox->setFont(systemFont(m_timestampsCheckBox));
    m_timestampsCheckBox->setGeometry(kTimestampsBounds);
    connect(m_timestampsCheckBox, &QCheckBox::clicked, this, [this] { TimestampsCheckBox_Action(); });

    // Tab order follows the layout: the text, Close, the logging group, the display group, then
    // the time-stamp box.
    setTabOrder(m_outputField, m_closeItButton);
    setTabOrder(m_closeItButton, m_logCheckBox);
    setTabOrder(m_logCheckBox, m_logFileField);
    setTabOrder(m_logFileField, m_closeLogButton);
    setTabOrder(m_closeLogButton, m_selectButton);
    setTabOrder(m_selectButton, m_clearButton);
    setTabOrder(m_clearButton, m_saveAsButton);
    setTabOrder(m_saveAsButton, m_timestampsCheckBox);
}

void ConsoleWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // dw and dh are the window's distance from its design size. At 674×513 both are 100: the text
    // grows by 100 each way, Close moves right and down, and the groups and the time-stamp box
    // move down only.
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    m_outputField->setGeometry(kOutputBounds.adjusted(0, 0, dw, dh));
    m_closeItButton->setGeometry(kCloseBounds.translated(dw, dh));
    m_autoLoggingGroupBox->setGeometry(kAutoLoggingBounds.translated(0, dh));
    m_displayGroupBox->setGeometry(kDisplayBounds.translated(0, dh));
    m_timestampsCheckBox->setGeometry(kTimestampsBounds.translated(0, dh));
}

void ConsoleWindow::CloseItButton_Action()
{
    // closeConsole forgets this window before closing it, so the closeEvent that follows does not
    // call it a second time.
    ConsoleUtilities::closeConsole();
}

void ConsoleWindow::reject()
{
    // Escape behaves like the Close button, so it also goes through closeConsole instead of only
    // hiding the dialog.
    m_closeItButton->click();
}

void ConsoleWindow::closeEvent(QCloseEvent* event)
{
    // The close box and "Close" both end here; the second call finds no console.
    if (ConsoleUtilities::console() == this)
        ConsoleUtilities::closeConsole();
    // Closed, whatever brought it here (a dialog's own closing would reject first).
    event->accept();
}

void ConsoleWindow::LogCheckBox_Action()
{
    // The shared option follows the box directly; the box can only be clicked while a log file is
    // open.
    ConsoleUtilities::setAutoLogging(m_logCheckBox->isChecked());
}

void ConsoleWindow::TimestampsCheckBox_Action()
{
    // Applies to text written after the click; the text already shown is unchanged.
    ConsoleUtilities::setConsoleTimestamp(m_timestampsCheckBox->isChecked());
}

void ConsoleWindow::ClearButton_Action()
{
    // The shared text is emptied, which also empties this field.
    ConsoleUtilities::setConsoleText(QString());
}

void ConsoleWindow::SelectButton_Action()
{
    // An empty path means the dialog was cancelled; nothing changes.
    const QString path = GUDialogs::saveAsDialogSheet(this, kSuggestedName);
    if (path.isEmpty())
        return;
    // On failure the previous log, text and options stay as they were.
    if (!ConsoleUtilities::setAutoLogFile(path))
        GUDialogs::showError(QStringLiteral("There was a problem in opening the auto log file."), QString());
}

void ConsoleWindow::CloseLogButton_Action()
{
    // Only a confirmed choice closes the log, and closing it also clears the text and turns Log
    // output off.
    if (GUDialogs::showChoice(QStringLiteral("Are you sure want to close the auto log file?"), QString(),
                              QStringLiteral("Close")))
        ConsoleUtilities::setAutoLogFile(QString());
}

void ConsoleWindow::SaveAsButton_Action()
{
    FileRequest request;
    request.suggestedName = kSuggestedName;
    // Empty when the dialog is cancelled.
    const QString path = DialogPresenter::current().saveFile(request);
    if (path.isEmpty())
        return;
    // Exactly the text shown, nothing added; the file is replaced whole or not at all.
    const QByteArray bytes = m_outputField->toPlainText().toUtf8();
    // One error message for any failure of the write.
    if (!AtomicFile::write(path, bytes))
        GUDialogs::showError(QStringLiteral("There was a problem in saving the log file."), QString());
}
