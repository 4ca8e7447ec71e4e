/*
 * Builds the fixed-layout Convert Photos dialog and drives one conversion run at a time through a
 * ConvertThread. The folder choices and the two size fields feed checkButtons, which enables
 * Convert only when all four are set. Convert then builds the Settings, starts the worker and
 * becomes a Stop button. The worker's reports come back as queued calls on the window's thread,
 * and its completion makes threadCompleted collect the report, drop the worker and return every
 * control to idle before the outcome is told. Closing during a run pauses the worker while asking,
 * and a yes lets it finish in the background.
 */
#include "cardtools/PhotoConvertWindow.h"

#include "cardtools/ConvertThread.h"
#include "core/GUDialogs.h"
#include "platform/DialogPresenter.h"
#include "platform/NumberText.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

const QString kIdle = QStringLiteral("Idle");
// The Convert button's text doubles as the run state: convertButtonAction starts a run only while
// the text equals kConvert, and becomeIdle sets it back.
const QString kConvert = QStringLiteral("Convert");
const QString kStop = QStringLiteral("Stop");

// Controls are placed by window coordinates; inside a group box they sit at the
// same place on the window.
template <typename T>
T* place(T* widget, QWidget* container, int left, int top, int width, int height)
{
    // origin is where the container lies on the window, so a container must be placed before its
    // children. For example, the photo group at (20, 121) puts the path field given as (38, 151)
    // at (18, 30) inside it.
    const QPoint origin = container->mapTo(container->window(), QPoint(0, 0));
    widget->setGeometry(left - origin.x(), top - origin.y(), width, height);
    return widget;
}

QString count(int n, const char* one, const char* many)
{
    // The singular form is chosen only for exactly 1, so 0 reads "0 pictures were written."
    return Str(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

PhotoConvertWindow::PhotoConvertWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Convert Photos"));
    // This size matches the fixed coordinates given to place below.
    setFixedSize(463, 469);
    // CustomizeWindowHint keeps only the listed buttons, so the title bar offers close and
    // minimize but no maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);

    m_photoGroup = place(new QGroupBox(QStringLiteral("Photo Directory (Input)"), this), this, 20, 121, 423, 65);
    m_photoPath = place(new QLineEdit(m_photoGroup), m_photoGroup, 38, 151, 301, 22);
    m_photoPath->setReadOnly(true);
    m_photoPath->setFocusPolicy(Qt::NoFocus);
    m_selectPhoto = place(new QPushButton(QStringLiteral("Select"), m_photoGroup), m_photoGroup, 351, 152, 80, 20);
    m_convert = place(new QPushButton(kConvert, this), this, 363, 429, 80, 20);
    m_convert->setEnabled(false);
    // Like the Select buttons below, Convert is not auto-default, so it does not become the
    // dialog's default button merely by taking focus.
    m_convert->setAutoDefault(false);
    m_progress = place(new QProgressBar(this), this, 20, 430, 331, 20);
    // 0 to 100 is the idle range. barberPoleProgress switches between this and a busy range, and
    // setProgressbarMaximum replaces it during a run.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_explanation = place(
        new QLabel(QStringLiteral("This feature allows you to convert photos in your library to a specified size and "
                                  "minimize the size of the files. This is useful for converting pictures for use "
                                  "with digital picture frames that have a fixed resolution and limited internal "
                                  "memory.\n\nThe original pictures will remain untouched."),
                   this),
        this, 27, 16, 416, 103);
    m_explanation->setWordWrap(true);
    m_explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_progressLabel = place(new QLabel(kIdle, this), this, 20, 405, 239, 20);
    m_frameGroup = place(new QGroupBox(QStringLiteral("Frame Dimensions"), this), this, 60, 275, 178, 118);
    // Up to four digits, as the frame's pixel counts.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this);
    m_width = place(new QLineEdit(m_frameGroup), m_frameGroup, 135, 309, 80, 22);
    // The pattern also accepts an empty field and all zeros, but checkButtons keeps Convert off
    // unless Val gives more than zero for both fields. One validator, owned by the window, serves
    // both.
    m_width->setValidator(digits);
    m_height = place(new QLineEdit(m_frameGroup), m_frameGroup, 135, 350, 80, 22);
    m_height->setValidator(digits);
    m_heightLabel = place(new QLabel(QStringLiteral("Height:"), m_frameGroup), m_frameGroup, 79, 351, 51, 20);
    m_heightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_widthLabel = place(new QLabel(QStringLiteral("Width:"), m_frameGroup), m_frameGroup, 84, 309, 46, 20);
    m_widthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_number = place(new QLabel(QStringLiteral("0"), this), this, 271, 405, 80, 20);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_targetGroup = place(new QGroupBox(QStringLiteral("Target Directory (Output)"), this), this, 20, 198, 423, 65);
    m_targetPath = place(new QLineEdit(m_targetGroup), m_targetGroup, 38, 228, 301, 22);
    m_targetPath->setReadOnly(true);
    m_targetPath->setFocusPolicy(Qt::NoFocus);
    m_selectTarget = place(new QPushButton(QStringLiteral("Select"), m_targetGroup), m_targetGroup, 351, 229, 80, 20);
    m_croppingGroup = place(new QGroupBox(QStringLiteral("Cropping"), this), this, 271, 275, 127, 118);
    m_horizontal =
        place(new QRadioButton(QStringLiteral("Horizontally"), m_croppingGroup), m_croppingGroup, 285, 306, 99, 20);
    m_vertical =
        place(new QRadioButton(QStringLiteral("Vertically"), m_croppingGroup), m_croppingGroup, 285, 332, 82, 20);
    m_bestFit = place(new QRadioButton(QStringLiteral("Best Fit"), m_croppingGroup), m_croppingGroup, 285, 358, 73, 20);
    // The three radio buttons share the cropping group as parent, so Qt keeps one of them checked;
    // Horizontally is the default.
    m_horizontal->setChecked(true);
    for (QPushButton* button : {m_selectPhoto, m_selectTarget})
        button->setAutoDefault(false);

    // Tab order: the selections, the sizes, the cropping, then Convert.
    setTabOrder(m_selectPhoto, m_selectTarget);
    setTabOrder(m_selectTarget, m_width);
    setTabOrder(m_width, m_height);
    setTabOrder(m_height, m_horizontal);
    setTabOrder(m_horizontal, m_convert);

    connect(m_selectPhoto, &QPushButton::clicked, this, &PhotoConvertWindow::selectPhotoButtonAction);
    connect(m_selectTarget, &QPushButton::clicked, this, &PhotoConvertWindow::selectTargetButtonAction);
    connect(m_convert, &QPushButton::clicked, this, &PhotoConvertWindow::convertButtonAction);
    connect(m_width, &QLineEdit::textChanged, this, &PhotoConvertWindow::checkButtons);
    connect(m_height, &QLineEdit::textChanged, this, &PhotoConvertWindow::checkButtons);
    // Both folders are still empty at this point, so Convert starts disabled.
    checkButtons();
}

PhotoConvertWindow::~PhotoConvertWindow()
{
    // Ownership of the worker, if there is one, passes to finishInBackground, so the window need
    // not outlive it.
    CardToolThread::finishInBackground(std::move(m_ct));
}

QString PhotoConvertWindow::chooseFolder(const QString& title, const QString& prompt)
{
    FileRequest request;
    request.title = title;
    request.prompt = prompt;
    request.acceptLabel = QStringLiteral("Select");
    return DialogPresenter::current().chooseFolder(request);
}

void PhotoConvertWindow::selectPhotoButtonAction()
{
    const QString folder =
        chooseFolder(QStringLiteral("Select Pictures Folder"),
                     QStringLiteral("Please select the folder containing the pictures you want to convert."));
    // An empty answer leaves the earlier folder and its field as they were.
    if (folder.isEmpty())
        return;
    m_root = folder;
    m_photoPath->setText(folder);
    checkButtons();
}

void PhotoConvertWindow::selectTargetButtonAction()
{
    const QString folder = chooseFolder(QStringLiteral("Select Converted Pictures Folder"),
                                        QStringLiteral("Please select a folder for the converted pictures."));
    if (folder.isEmpty())
        return;
    m_target = folder;
    m_targetPath->setText(folder);
    checkButtons();
}

void PhotoConvertWindow::checkButtons()
{
    // Running is not considered. During a run the folders and sizes are still set, so the button,
    // then labelled Stop, stays enabled and can stop the worker.
    m_convert->setEnabled(!m_root.isEmpty() && !m_target.isEmpty() && Val(m_width->text()) > 0
                          && Val(m_height->text()) > 0);
}

void PhotoConvertWindow::setRunning(bool running)
{
    m_running = running;
    checkButtons();
}

void PhotoConvertWindow::setControlsState(bool enabled)
{
    // Convert is left out of this list, so it stays usable as Stop while everything else is
    // locked.
    for (QWidget* w : std::initializer_list<QWidget*>{m_width, m_height, m_selectPhoto, m_selectTarget, m_horizontal,
                                                      m_vertical, m_bestFit})
        w->setEnabled(enabled);
}

void PhotoConvertWindow::convertButtonAction()
{
    // Any other text means a run is going. stop only asks the worker to stop, and the run ends
    // later through its completed report.
    if (m_convert->text() != kConvert) {
        if (m_ct)
            m_ct->stop();
        return;
    }
    setControlsState(false);
    m_convert->setText(kStop);
    PhotoConverter::Settings settings;
    settings.root = m_root;
    settings.target = m_target;
    settings.cropping = m_horizontal->isChecked() ? FrameCrop::Horizontally
        : m_vertical->isChecked()                 ? FrameCrop::Vertically
                                                  : FrameCrop::BestFit;
    // Each field holds at most four digits, so the value fits an int.
    settings.picWidth = toInt32(Val(m_width->text()));
    settings.picHeight = toInt32(Val(m_height->text()));
    m_ct = std::make_unique<ConvertThread>(settings);
    ConvertThread* ct = m_ct.get();
    // Queued: the worker's reports reach the controls on this thread, in the order made.
    connect(ct, &CardToolThread::progressLabel, this, &PhotoConvertWindow::setProgressLabel, Qt::QueuedConnection);
    connect(ct, &CardToolThread::barberPole, this, &PhotoConvertWindow::barberPoleProgress, Qt::QueuedConnection);
    connect(ct, &CardToolThread::numberField, this, &PhotoConvertWindow::setNumberField, Qt::QueuedConnection);
    connect(ct, &CardToolThread::progressMaximum, this, &PhotoConvertWindow::setProgressbarMaximum,
            Qt::QueuedConnection);
    connect(ct, &CardToolThread::progressValue, this, &PhotoConvertWindow::setProgressbarValue, Qt::QueuedConnection);
    connect(ct, &CardToolThread::completed, this, &PhotoConvertWindow::threadCompleted, Qt::QueuedConnection);
    setRunning(true);
    // All connections are made before start, so no report can be emitted before it has a receiver.
    ct->start(QThread::LowPriority);
}

void PhotoConvertWindow::setProgressLabel(const QString& text)
{
    m_progressLabel->setText(text);
}

void PhotoConvertWindow::barberPoleProgress(bool on)
{
    // A range of 0 to 0 shows the bar as a busy indicator, and turning it off returns it to 0 to
    // 100 at zero.
    m_progress->setRange(0, on ? 0 : 100);
    m_progress->setValue(0);
}

void PhotoConvertWindow::setNumberField(int n)
{
    m_number->setText(Str(n));
}

void PhotoConvertWindow::setProgressbarMaximum(int n)
{
    // Nothing listed gives -1; the bar keeps its range from 0.
    m_progress->setRange(0, std::max(n, 0));
}

// The worker reports values up to the listed count minus one, so the last file fills the bar: with
// 5 files the maximum is 4 and the values run 0 to 4.
void PhotoConvertWindow::setProgressbarValue(int n)
{
    m_progress->setValue(n);
}

void PhotoConvertWindow::threadCompleted()
{
    // There is nothing to do when the worker was already let go, as reject does after a stop.
    if (!m_ct)
        return;
    m_ct->wait(); // its run has reported its end: only the return is left
    // The report is copied out before reset destroys the worker that holds it.
    const PhotoConverter::Report report = m_ct->report();
    m_ct.reset();
    becomeIdle(report);
}

void PhotoConvertWindow::becomeIdle(const PhotoConverter::Report& report)
{
    // Every control returns to idle before tellOutcome, whose message may wait on the user, so the
    // window is idle while the message shows.
    setProgressLabel(kIdle);
    barberPoleProgress(false);
    setNumberField(0);
    setRunning(false);
    m_convert->setText(kConvert);
    setControlsState(true);
    tellOutcome(report);
}

void PhotoConvertWindow::tellOutcome(const PhotoConverter::Report& report)
{
    // One sound per run: an error message brings its own.
    if (report.outcome == PhotoConverter::Outcome::Failed) {
        GUDialogs::showError(report.message, report.explanation);
        return;
    }
    // Only a complete run with skipped or failed pictures is reported as an error; a clean run and
    // a stopped one fall through to the beep. For example, written 3 and unopened 1 reads "3
    // pictures were written. 1 file could not be opened and was skipped: <reason>."
    if (report.outcome == PhotoConverter::Outcome::Complete
        && (report.unreadable > 0 || report.unopened > 0 || report.failedWrites > 0)) {
        QStringList parts{count(report.written, "picture was written.", "pictures were written.")};
        if (report.unreadable > 0)
            parts.append(count(report.unreadable, "file could not be read as a picture and was skipped.",
                               "files could not be read as pictures and were skipped."));
        if (report.unopened > 0)
            parts.append(count(report.unopened, "file could not be opened and was skipped: ",
                               "files could not be opened and were skipped: ")
                         + report.unopenedReasons.join(QStringLiteral("; ")) + QLatin1Char('.'));
        if (report.failedWrites > 0)
            parts.append(count(report.failedWrites,
                               "picture could not be written to the target folder; its number is left out.",
                               "pictures could not be written to the target folder; their numbers are left out."));
        GUDialogs::showError(QStringLiteral("Not every file could be converted."), parts.join(QLatin1Char(' ')));
        return;
    }
    DialogPresenter::current().beep();
}

void PhotoConvertWindow::reject()
{
    if (m_running && m_ct) {
        // The worker is paused while the question is open, which holds it between pictures.
        m_ct->pause();
        const bool stop = GUDialogs::showChoice(QStringLiteral("Do you wish to stop converting files?"), QString(),
                                                QStringLiteral("Stop Converting"));
        // m_ct is checked again because threadCompleted may have dropped the worker while the
        // question was open. The worker is woken whatever the answer.
        if (m_ct)
            m_ct->awake();
        // A no keeps the window open and the run going.
        if (!stop)
            return;
        if (m_ct) {
            // The picture in hand may take seconds to decode: the window does not wait for
            // it. The worker finishes it in the background (the program waits for it before
            // it ends); the window is idle, and has beeped, before it closes.
            CardToolThread::finishInBackground(std::move(m_ct));
            // Reports it made before it was let go no longer concern this window.
            QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
            // A stopped report makes becomeIdle end in a beep rather than a message.
            PhotoConverter::Report stopped;
            stopped.outcome = PhotoConverter::Outcome::Stopped;
            becomeIdle(stopped);
        }
    }
    // This is reached when idle, after a yes, or when the worker already finished while the
    // question was open.
    QDialog::reject();
}
