#pragma once

#include "base/xml/ISavable.h"

#include <QObject>
#include <QString>

// The data options of one display that follows new data sets: whether new
// data sets appear in it, and whether they do while the user works on an
// earlier page. Owned by the display's item frame, which reports page
// changes; the effective answer is announced only when it changes.
class LVDataOptionsProperty : public QObject, public ISavable
{
    Q_OBJECT
    Q_PROPERTY(bool AddNewDataSets READ GetAddNewDataSets WRITE SetAddNewDataSets)
    Q_PROPERTY(bool AddNewDataSetsFromPriorPages READ GetAddNewDataSetsFromPriorPages WRITE
            SetAddNewDataSetsFromPriorPages)

public:
    LVDataOptionsProperty();

    bool GetAddNewDataSets() const { return mAddNewDataSets; }
    void SetAddNewDataSets(bool add);
    bool GetAddNewDataSetsFromPriorPages() const { return mAddNewDataSetsFromPriorPages; }
    void SetAddNewDataSetsFromPriorPages(bool add);
    bool IsResponding() const { return mResponding; }

    // The item's page became the current page.
    void SetItemActive();
    // The item's page stopped being current; the flag tells whether it lies
    // after the new current page.
    void SetItemInactive(bool afterCurrentPage);
    void SetAfterCurrentPage(bool afterCurrentPage);
    // Reads "AddNewDataSets" and "AddNewDataSetsFromPriorPages" from the
    // settings store.
    void LoadDefaultsFromPreferences();

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    Q_INVOKABLE QString GetMetaData(QString propertyName);

signals:
    void SignalRespondToNewDataSets(bool shouldRespond);

private:
    void UpdateResponse();

    bool mAddNewDataSets = true;
    bool mAddNewDataSetsFromPriorPages = false;
    bool mItemActive = true;
    bool mAfterCurrentPage = false;
    bool mResponding = true;
};
