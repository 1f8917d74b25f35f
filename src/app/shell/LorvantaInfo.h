#pragma once

#include <QString>

#include <memory>

// Where things are: the resource folders (templates, quick starts, entry
// buttons, code add-ins, themes, images, help), the user's documents folder
// and the folders used last for videos, images and exports, the help start
// page, the interface type used last and the application version. One
// process-wide object: the application fills the resource folders at
// start-up and deletes the object at shut-down. Main thread only.
class LorvantaInfo
{
public:
    // The object, created on first use (which also creates the documents
    // folder).
    static LorvantaInfo* Instance();
    static void DeleteInstance();
    ~LorvantaInfo();

    // The folder the resource setters are relative to: the program's
    // resource folder, with a trailing separator.
    static QString GetResourceFolder();

    // Each stores the resource folder followed by the relative text.
    void SetUserDefinedTemplatesPath(const QString& relative);
    void SetPreDefinedTemplatesPath(const QString& relative);
    void SetQuickStartPath(const QString& relative);
    void SetCodeAddInsPath(const QString& relative);
    void SetEntryButtonsPath(const QString& relative);
    void SetThemesPath(const QString& relative);
    void SetImagesPath(const QString& relative);
    // Stored unchanged; relative to the resource folder.
    void SetHelpPath(const QString& relative) { mHelpPath = relative; }

    QString GetUserDefinedTemplatesPath() const { return mUserDefinedTemplatesPath; }
    QString GetPreDefinedTemplatesPath() const { return mPreDefinedTemplatesPath; }
    QString GetQuickStartPath() const { return mQuickStartPath; }
    QString GetCodeAddInsPath() const { return mCodeAddInsPath; }
    QString GetEntryButtonsPath() const { return mEntryButtonsPath; }
    QString GetThemesPath() const { return mThemesPath; }
    QString GetImagesPath() const { return mImagesPath; }
    QString GetHelpPath() const { return mHelpPath; }
    // The help start page in the interface language, else the English one.
    QString GetHelpFilePath() const;

    // The documents folder: "DocumentsPath", else (chosen and stored) the
    // user's documents folder with the program's folder name. Not created.
    static QString GetDocumentsPath();
    static void SetDocumentsPath(const QString& folder);
    // The folder last used for each kind of file; the documents folder when
    // none is stored.
    static QString GetVideoDocumentsPath();
    static void SetVideoDocumentsPath(const QString& folder);
    static QString GetImageDocumentsPath();
    static void SetImageDocumentsPath(const QString& folder);
    static QString GetDataExportDocumentsPath();
    static void SetDataExportDocumentsPath(const QString& folder);
    static QString GetCodeExportDocumentsPath();
    static void SetCodeExportDocumentsPath(const QString& folder);

    // "InterfaceList/InterfaceType": 0 when none is stored.
    static int GetInterfaceType();
    // Replaces the whole group and writes the store at once.
    static void SetInterfaceType(int interfaceType);
    static int GetDefaultInterfaceType() { return 0; }

    static QString GetApplicationVersion();

private:
    LorvantaInfo() = default;

    static std::unique_ptr<LorvantaInfo> sInstance;
    QString mUserDefinedTemplatesPath;
    QString mPreDefinedTemplatesPath;
    QString mQuickStartPath;
    QString mCodeAddInsPath;
    QString mEntryButtonsPath;
    QString mThemesPath;
    QString mImagesPath;
    QString mHelpPath;
};
