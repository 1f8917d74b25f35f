// A data set opened from the XML of a saved experiment: names, groups,
// segments naming storage files, transactions and symbols. The storage files
// named must stay inside the staging data folder, which is empty here, so
// every named file is missing or refused.
#include "FuzzStaging.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/FakeDataSetContainer.h"

#include <QByteArray>
#include <QDomDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!FuzzStaging::Prepare("DataSetXmlFuzz"))
        return 0;

    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size))))
        return 0;
    QDomElement element = document.documentElement();
    FakeDataSetContainer container;
    ZDataSet set(&container);
    set.Open(element);
    // Reading back and saving walk whatever the file made of the set.
    const unsigned int count = set.GetDataSizeFullAccess();
    for (unsigned int i = 0; i < count && i < 64; ++i) {
        ZDataValue value;
        set.GetDataAtIndexFullAccess(i, value);
        set.GetIndependentValueAtIndexFullAccess(i, value);
    }
    QDomElement saved = document.createElement(QStringLiteral("DataSet"));
    set.Save(saved);
    return 0;
}
