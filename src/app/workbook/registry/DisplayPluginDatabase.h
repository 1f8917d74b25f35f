#pragma once

#include "app/workbook/registry/DisplayPluginSpec.h"
#include "app/workbook/registry/DisplayPluginTemplateSpec.h"

#include <QList>
#include <QPair>
#include <QString>

class QMimeData;

// A group of display types as the palette shows them.
struct DisplayPluginCategory
{
    QList<DisplayPluginSpec> mSpecs;
    // A fixed English word, not an interface text.
    QString mName;
    bool mEnabled = true;
    int mId = 0;

    QList<DisplayPluginSpec> GetSpecs() const { return mSpecs; }
    QString GetName() const { return mName; }
    int GetId() const { return mId; }
    bool ContainsDisplay(const QString& displayClassName) const;
};

// The process-wide registry of display types, fixed in code and built on
// first use in the interface language of that moment. Every lookup goes by the
// class name of the display content, compared exactly. Main thread only.
class DisplayPluginDatabase
{
public:
    // Category ids.
    struct CategoryID
    {
        enum Enum { Graphs = 1, Tables = 2, Meters = 3, Media = 5, Empty = 6, Internal = 7 };
    };

    static DisplayPluginDatabase* Instance();

    virtual ~DisplayPluginDatabase() = default;
    DisplayPluginDatabase(const DisplayPluginDatabase&) = delete;
    DisplayPluginDatabase& operator=(const DisplayPluginDatabase&) = delete;

    // The first type (category order, then registration order) of that class
    // name; false, with spec untouched, for an unknown or empty name.
    bool FindDisplayPluginSpec(const QString& displayClassName, DisplayPluginSpec& spec) const;
    bool GetCategoryIdOfDisplay(const QString& displayClassName, int& id) const;
    int GetCategoryCount() const { return mCategories.size(); }
    // An index outside the list leaves category untouched and answers false.
    bool GetCategory(int index, DisplayPluginCategory& category) const;
    // The picture type when the first file of a "text/uri-list" drag is an
    // image that Qt can read.
    bool FindDisplayPluginSpecForFiles(const QMimeData& data, DisplayPluginSpec& spec) const;
    // A display-type drag payload resolved against the registry: the
    // registered type of the payload's display class (the payload's own
    // class names and flags are not trusted), keeping the payload's icon
    // path, which a picture drag uses for its image. False when the data holds
    // no payload or names no registered type.
    bool ReadRegisteredSpec(const QMimeData& data, DisplayPluginSpec& spec) const;

    // Page templates: the predefined files, loaded once after the display
    // table from the resource folder's "Templates/PreDefined/".
    int GetTemplateCount() const { return mTemplates.size(); }
    // An index outside the list leaves spec untouched and answers false.
    bool GetTemplate(int index, DisplayPluginTemplateSpec& spec) const;
    // The first template whose type equals the text exactly.
    bool FindTemplateByType(const QString& type, DisplayPluginTemplateSpec& spec) const;
    // The predefined template files (display name, file name), in order.
    QList<QPair<QString, QString>> GetTemplateFiles() const { return mTemplateFiles; }
    static QString GetPreDefinedTemplatesFolder();

    // Reads one template file. The file is outside input: a display of an
    // unknown type, without sensible "Bounds" or otherwise malformed is
    // reported and skipped and the rest of the template kept. False (spec
    // untouched) when the file cannot be read or parsed or lacks the root,
    // "Image" or "DisplayElements".
    bool ReadTemplateFile(
        const QString& displayName, const QString& path, DisplayPluginTemplateSpec& spec) const;

private:
    DisplayPluginDatabase();
    void BuildDisplayTable();
    void LoadTemplates();
    void LoadTemplateFile(const QString& displayName, const QString& path);

    QList<DisplayPluginCategory> mCategories;
    QList<DisplayPluginTemplateSpec> mTemplates;
    QList<QPair<QString, QString>> mTemplateFiles;
};
