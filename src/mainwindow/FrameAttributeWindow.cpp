#include "mainwindow/FrameAttributeWindow.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "core/MeasurementField.h"
#include "model/FrameHost.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "platform/NumberText.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

FrameAttributeWindow::FrameAttributeWindow(QWidget* parent) : BaseFloatingWindow(parent)
{
    setWindowFlag(Qt::Tool, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowTitle(QStringLiteral("Attributes"));
    setFixedSize(229, 155);
    createControls();
    enableFields(false);
    checkButtons();
    populateDimensions();
}

void FrameAttributeWindow::createControls()
{
    const QFont arial(QStringLiteral("arial"));
    const auto label = [this, &arial](const QString& text, const QRect& bounds, Qt::Alignment align) {
        auto* l = new QLabel(text, this);
        l->setGeometry(bounds);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setFont(arial);
        return l;
    };
    const auto field = [this](const QString& name, const QRect& bounds) {
        auto* f = new MeasurementField(this);
        f->setObjectName(name);
        f->setGeometry(bounds);
        connect(f, &MeasurementField::fieldOpened, f, [f] {
            QFont font(QStringLiteral("arial"));
            font.setPointSize(12);
            f->setFont(font);
        });
        connect(f, &MeasurementField::fieldTextChanged, this, [this] { updateButtonStatus(); });
        return f;
    };

    m_applyButton = new QPushButton(QStringLiteral("Apply"), this);
    m_applyButton->setObjectName(QStringLiteral("ApplyButton"));
    m_applyButton->setGeometry(157, 125, 60, 18);
    m_applyButton->setFont(arial);
    m_applyButton->setFocusPolicy(Qt::NoFocus);
    m_applyButton->setAutoDefault(false);
    connect(m_applyButton, &QPushButton::clicked, this, [this] { ApplyButton_Action(); });

    m_heightField = field(QStringLiteral("HeightField"), QRect(161, 97, 54, 20));
    m_topField = field(QStringLiteral("TopField"), QRect(161, 66, 54, 20));
    m_topLabel = label(QStringLiteral("Top:"), QRect(128, 66, 28, 20), Qt::AlignRight);
    m_heightLabel = label(QStringLiteral("Height:"), QRect(113, 97, 42, 20), Qt::AlignRight);
    m_widthField = field(QStringLiteral("WidthField"), QRect(54, 97, 54, 20));
    m_widthLabel = label(QStringLiteral("Width:"), QRect(7, 97, 42, 20), Qt::AlignRight);
    m_leftField = field(QStringLiteral("LeftField"), QRect(54, 66, 54, 20));
    // A frame may lie partly off the page's left or top edge.
    m_leftField->setAllowsNegative(true);
    m_topField->setAllowsNegative(true);
    m_leftLabel = label(QStringLiteral("Left:"), QRect(20, 66, 28, 20), Qt::AlignRight);

    m_dimensionPopup = new QComboBox(this);
    m_dimensionPopup->setObjectName(QStringLiteral("DimensionPopup"));
    m_dimensionPopup->setGeometry(14, 36, 110, 18);
    m_dimensionPopup->setFont(arial);
    connect(m_dimensionPopup, &QComboBox::currentIndexChanged, this, [this](int) { DimensionPopup_Change(); });

    m_frameLabel = label(QStringLiteral("Frame Dimensions"), QRect(14, 14, 112, 20), Qt::AlignLeft);
    QFont bold = arial;
    bold.setBold(true);
    m_frameLabel->setFont(bold);

    setTabOrder(m_leftField, m_topField);
    setTabOrder(m_topField, m_widthField);
    setTabOrder(m_widthField, m_heightField);
}

QString FrameAttributeWindow::fieldText(double inches)
{
    return Globals::formatNumber(inches, true, false);
}

QStringList FrameAttributeWindow::frameTexts(const PictureFrame& frame)
{
    return {fieldText(frame.data.x), fieldText(frame.data.y), fieldText(frame.data.width),
            fieldText(frame.data.height)};
}

void FrameAttributeWindow::setTargetFrame(PictureFramePtr frame)
{
    const QStringList texts = frame ? frameTexts(*frame) : QStringList();
    // The frame already shown, where and as the palette last showed or applied it:
    // its window coming to front again keeps what the user typed and has not applied.
    if (frame && frame == targetFrame && texts == m_shownTexts)
        return;
    m_shownTexts = texts;
    BaseFloatingWindow::setTargetFrame(frame);
    inhibitButtonCheck = true;
    if (frame) {
        m_leftField->setText(texts[0]);
        m_topField->setText(texts[1]);
        m_widthField->setText(texts[2]);
        m_heightField->setText(texts[3]);
    } else {
        m_leftField->clear();
        m_topField->clear();
        m_widthField->clear();
        m_heightField->clear();
    }
    inhibitButtonCheck = false;
    enableFields(frame != nullptr);
    applyFlag = false;
    checkButtons();
}

void FrameAttributeWindow::enableFields(bool enabled)
{
    for (QWidget* w :
         {static_cast<QWidget*>(m_dimensionPopup), static_cast<QWidget*>(m_leftLabel),
          static_cast<QWidget*>(m_leftField), static_cast<QWidget*>(m_topLabel), static_cast<QWidget*>(m_topField),
          static_cast<QWidget*>(m_widthLabel), static_cast<QWidget*>(m_widthField),
          static_cast<QWidget*>(m_heightLabel), static_cast<QWidget*>(m_heightField)})
        w->setEnabled(enabled);
}

void FrameAttributeWindow::checkButtons()
{
    m_applyButton->setEnabled(applyFlag);
}

void FrameAttributeWindow::updateButtonStatus()
{
    if (inhibitButtonCheck)
        return;
    applyFlag = true;
    checkButtons();
}

void FrameAttributeWindow::populateDimensions()
{
    const QSignalBlocker quiet(m_dimensionPopup);
    m_dimensionPopup->clear();
    m_dimensionPopup->addItem(QStringLiteral("Select Size"));
    m_dimensionPopup->insertSeparator(1);
    if (AppState* app = AppState::instance()) {
        for (const Globals::FrameDimension& size : app->frameSizeList)
            m_dimensionPopup->addItem(Globals::formatLabel(size.width, size.height, false));
    }
    m_dimensionPopup->setCurrentIndex(0);
}

void FrameAttributeWindow::DimensionPopup_Change()
{
    const int row = m_dimensionPopup->currentIndex();
    AppState* app = AppState::instance();
    if (row < 2 || !app || row - 2 >= app->frameSizeList.size())
        return;
    const Globals::FrameDimension size = app->frameSizeList.at(row - 2);
    m_widthField->setText(fieldText(size.width));
    m_heightField->setText(fieldText(size.height));
    m_dimensionPopup->setCurrentIndex(0);
}

void FrameAttributeWindow::ApplyButton_Action()
{
    if (!targetFrame)
        return;
    AppState* app = AppState::instance();
    // A field still showing what the palette put there keeps the frame's own
    // value: the two decimals shown (in centimetres too) never move the frame.
    const auto valueOf = [app](const MeasurementField* field, const QString& shown, double current) {
        if (field->text() == shown)
            return current;
        const double value = field->getValue();
        return app && !app->useInches ? Globals::cmToInches(value) : value;
    };
    const PictureFrame::FrameData& now = targetFrame->data;
    const double left = valueOf(m_leftField, m_shownTexts.value(0), now.x);
    const double top = valueOf(m_topField, m_shownTexts.value(1), now.y);
    const double width = valueOf(m_widthField, m_shownTexts.value(2), now.width);
    const double height = valueOf(m_heightField, m_shownTexts.value(3), now.height);

    // A frame is drawn at 72 pixels per inch: it needs a pixel each way, and
    // its drawing must stay within the pixel budget.
    if (Globals::toPixels(width) < 1 || Globals::toPixels(height) < 1) {
        // One pixel in the unit shown, rounded up to the two decimals a field holds.
        const double onePixelInches = 1.0 / Globals::resolution;
        const double onePixel = app && !app->useInches ? Globals::inchesToCm(onePixelInches) : onePixelInches;
        GUDialogs::showError(
            QStringLiteral("The frame is too small."),
            QStringLiteral("Its width and height must each be at least %1 %2.")
                .arg(Format(std::ceil(onePixel * 100) / 100, QStringLiteral("0.00")), Globals::measurementLabel()));
        return;
    }
    // A frame wholly off its page could never be clicked again, and the palette
    // records no undo step that could bring it back.
    if (const Page* page = targetFrame->getPage(); page && !page->holdsPartOf(left, top, width, height)) {
        GUDialogs::showError(QStringLiteral("The frame would lie off the page."),
                             QStringLiteral("At least part of it must lie on the page, which is %1.")
                                 .arg(Globals::formatLabel(page->size().width(), page->size().height(), false)));
        return;
    }
    // setDimensions refuses a size beyond the pixel budget and leaves the frame as it was.
    bool applied = false;
    {
        // A large frame's photo takes a moment to render anew.
        const WaitCursor busy;
        applied = targetFrame->setDimensions(left, top, width, height);
        if (FrameHost* view = targetFrame->getParent(); applied && view)
            view->updateView(true);
    }
    if (!applied) {
        GUDialogs::showError(PictureFrame::frameTooLargeMessage(), PictureFrame::pixelBudgetExplanation());
        return;
    }
    // The frame shown again at this place keeps the fields as typed, and a later
    // Apply keeps the frame's values for those left alone. What was typed ("2")
    // may read otherwise than the palette shows the same place ("2.00"): recorded
    // as shown, the comparison is of places, not of spellings.
    m_shownTexts = frameTexts(*targetFrame);
}
