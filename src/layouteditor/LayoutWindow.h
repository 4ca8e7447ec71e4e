#pragma once
// The layout editor window (minimal form: what the application object needs).
#include "core/BaseWindow.h"

class LayoutWindow : public BaseWindow {
    Q_OBJECT
public:
    // With a file path, the window reads that layout file and is titled with its name.
    explicit LayoutWindow(const QString& filePath = QString(), QWidget* parent = nullptr);

    bool isDirty() const override;
    void updateMeasurements() override;
    // The editor keeps no undo: the Edit menu's undo and redo read plainly "Undo " and "Redo ".
    void enableMenuItems() override;

    QString filePath() const { return m_filePath; }
    // The layout text read from the file, with carriage-return line ends.
    QString loadedText() const { return m_loadedText; }

protected:
    bool cancelClose(bool appQuitting) override;

private:
    QString m_filePath;
    QString m_loadedText;
};
