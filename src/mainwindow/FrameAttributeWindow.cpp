#include "mainwindow/FrameAttributeWindow.h"

#include "app/App.h"
#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "core/MeasurementField.h"
#include "model/FrameHost.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

FrameAttributeWindow::FrameAttributeWindow(QWidget* parent)
    : BaseFloatingWindow(parent)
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

void FrameAttributeWindow::setTargetFrame(PictureFramePtr frame)
{
    BaseFloatingWindow::setTargetFrame(frame);
    inhibitButtonCheck = true;
    if (frame) {
        m_leftField->setText(fieldText(frame->data.x));
        m_topField->setText(fieldText(frame->data.y));
        m_widthField->setText(fieldText(frame->data.width));
        m_heightField->setText(fieldText(frame->data.height));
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
    for (QWidget* w : {static_cast<QWidget*>(m_dimensionPopup), static_cast<QWidget*>(m_leftLabel),
                       static_cast<QWidget*>(m_leftField), static_cast<QWidget*>(m_topLabel),
                       static_cast<QWidget*>(m_topField), static_cast<QWidget*>(m_widthLabel),
                       static_cast<QWidget*>(m_widthField), static_cast<QWidget*>(m_heightLabel),
                       static_cast<QWidget*>(m_heightField)})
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
    if (App* app = App::instance()) {
        for (const Globals::FrameDimension& size : app->frameSizeList)
            m_dimensionPopup->addItem(Globals::formatLabel(size.width, size.height, false));
    }
    m_dimensionPopup->setCurrentIndex(0);
}

void FrameAttributeWindow::DimensionPopup_Change()
{
    const int row = m_dimensionPopup->currentIndex();
    App* app = App::instance();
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
    double left = m_leftField->getValue();
    double top = m_topField->getValue();
    double width = m_widthField->getValue();
    double height = m_heightField->getValue();
    App* app = App::instance();
    if (app && !app->useInches) {
        left = Globals::cmToInches(left);
        top = Globals::cmToInches(top);
        width = Globals::cmToInches(width);
        height = Globals::cmToInches(height);
    }

    // A frame is drawn at 72 pixels per inch: it needs a pixel each way, and
    // its drawing must stay within the pixel budget.
    if (Globals::toPixels(width) < 1 || Globals::toPixels(height) < 1) {
        // One pixel in the unit shown, rounded up to the two decimals a field holds.
        const double onePixelInches = 1.0 / Globals::resolution;
        const double onePixel = app && !app->useInches ? Globals::inchesToCm(onePixelInches) : onePixelInches;
        GUDialogs::showError(QStringLiteral("The frame is too small."),
                             QStringLiteral("Its width and height must each be at least %1 %2.")
                                 .arg(Format(std::ceil(onePixel * 100) / 100, QStringLiteral("0.00")),
                                      Globals::measurementLabel()));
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
    if (!targetFrame->setDimensions(left, top, width, height)) {
        GUDialogs::showError(PictureFrame::frameTooLargeMessage(), PictureFrame::pixelBudgetExplanation());
        return;
    }
    if (FrameHost* view = targetFrame->getParent())
        view->updateView(true);
}

