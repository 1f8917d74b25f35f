#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QBrush;
class QFont;
class QLayout;

// Small pictures for brush, font and check-box values, the editor margin in
// the tree browser, the text of a font value and the shared texts of mixed
// values, ranges and the undo command of a property edit (filled at start-up
// from the numbered interface texts 10159 to 10163).
class PropertyUtils
{
public:
    static QString sMixedValueLabel;
    static QString sMixedValueSpaced;
    static QString sMixedValueFormat;
    static QString sRangedPropertyFormat;
    static QString sPropertyUndoFormat;

    // Fills the five texts from the loaded interface texts.
    static void LoadTexts();
    static QString GetMixedValueFormat() { return sMixedValueFormat; }

    static QPixmap BrushValuePixmap(const QBrush& brush);
    static QIcon BrushValueIcon(const QBrush& brush);
    static QPixmap FontValuePixmap(const QFont& font);
    static QIcon FontValueIcon(const QFont& font);
    static QString FontValueText(const QFont& font);
    static QIcon DrawCheckBox(bool checked);
    static void SetupTreeViewEditorMargin(QLayout* layout);
};
