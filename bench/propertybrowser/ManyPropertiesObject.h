#pragma once

#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QObject>
#include <QString>

// An edited object with 120 integer properties (as many as the preferences
// show), each with browser-facing metadata in one of a few categories.
class ManyPropertiesObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int P000 MEMBER mP000 NOTIFY Changed)
    Q_PROPERTY(int P001 MEMBER mP001 NOTIFY Changed)
    Q_PROPERTY(int P002 MEMBER mP002 NOTIFY Changed)
    Q_PROPERTY(int P003 MEMBER mP003 NOTIFY Changed)
    Q_PROPERTY(int P004 MEMBER mP004 NOTIFY Changed)
    Q_PROPERTY(int P005 MEMBER mP005 NOTIFY Changed)
    Q_PROPERTY(int P006 MEMBER mP006 NOTIFY Changed)
    Q_PROPERTY(int P007 MEMBER mP007 NOTIFY Changed)
    Q_PROPERTY(int P008 MEMBER mP008 NOTIFY Changed)
    Q_PROPERTY(int P009 MEMBER mP009 NOTIFY Changed)
    Q_PROPERTY(int P010 MEMBER mP010 NOTIFY Changed)
    Q_PROPERTY(int P011 MEMBER mP011 NOTIFY Changed)
    Q_PROPERTY(int P012 MEMBER mP012 NOTIFY Changed)
    Q_PROPERTY(int P013 MEMBER mP013 NOTIFY Changed)
    Q_PROPERTY(int P014 MEMBER mP014 NOTIFY Changed)
    Q_PROPERTY(int P015 MEMBER mP015 NOTIFY Changed)
    Q_PROPERTY(int P016 MEMBER mP016 NOTIFY Changed)
    Q_PROPERTY(int P017 MEMBER mP017 NOTIFY Changed)
    Q_PROPERTY(int P018 MEMBER mP018 NOTIFY Changed)
    Q_PROPERTY(int P019 MEMBER mP019 NOTIFY Changed)
    Q_PROPERTY(int P020 MEMBER mP020 NOTIFY Changed)
    Q_PROPERTY(int P021 MEMBER mP021 NOTIFY Changed)
    Q_PROPERTY(int P022 MEMBER mP022 NOTIFY Changed)
    Q_PROPERTY(int P023 MEMBER mP023 NOTIFY Changed)
    Q_PROPERTY(int P024 MEMBER mP024 NOTIFY Changed)
    Q_PROPERTY(int P025 MEMBER mP025 NOTIFY Changed)
    Q_PROPERTY(int P026 MEMBER mP026 NOTIFY Changed)
    Q_PROPERTY(int P027 MEMBER mP027 NOTIFY Changed)
    Q_PROPERTY(int P028 MEMBER mP028 NOTIFY Changed)
    Q_PROPERTY(int P029 MEMBER mP029 NOTIFY Changed)
    Q_PROPERTY(int P030 MEMBER mP030 NOTIFY Changed)
    Q_PROPERTY(int P031 MEMBER mP031 NOTIFY Changed)
    Q_PROPERTY(int P032 MEMBER mP032 NOTIFY Changed)
    Q_PROPERTY(int P033 MEMBER mP033 NOTIFY Changed)
    Q_PROPERTY(int P034 MEMBER mP034 NOTIFY Changed)
    Q_PROPERTY(int P035 MEMBER mP035 NOTIFY Changed)
    Q_PROPERTY(int P036 MEMBER mP036 NOTIFY Changed)
    Q_PROPERTY(int P037 MEMBER mP037 NOTIFY Changed)
    Q_PROPERTY(int P038 MEMBER mP038 NOTIFY Changed)
    Q_PROPERTY(int P039 MEMBER mP039 NOTIFY Changed)
    Q_PROPERTY(int P040 MEMBER mP040 NOTIFY Changed)
    Q_PROPERTY(int P041 MEMBER mP041 NOTIFY Changed)
    Q_PROPERTY(int P042 MEMBER mP042 NOTIFY Changed)
    Q_PROPERTY(int P043 MEMBER mP043 NOTIFY Changed)
    Q_PROPERTY(int P044 MEMBER mP044 NOTIFY Changed)
    Q_PROPERTY(int P045 MEMBER mP045 NOTIFY Changed)
    Q_PROPERTY(int P046 MEMBER mP046 NOTIFY Changed)
    Q_PROPERTY(int P047 MEMBER mP047 NOTIFY Changed)
    Q_PROPERTY(int P048 MEMBER mP048 NOTIFY Changed)
    Q_PROPERTY(int P049 MEMBER mP049 NOTIFY Changed)
    Q_PROPERTY(int P050 MEMBER mP050 NOTIFY Changed)
    Q_PROPERTY(int P051 MEMBER mP051 NOTIFY Changed)
    Q_PROPERTY(int P052 MEMBER mP052 NOTIFY Changed)
    Q_PROPERTY(int P053 MEMBER mP053 NOTIFY Changed)
    Q_PROPERTY(int P054 MEMBER mP054 NOTIFY Changed)
    Q_PROPERTY(int P055 MEMBER mP055 NOTIFY Changed)
    Q_PROPERTY(int P056 MEMBER mP056 NOTIFY Changed)
    Q_PROPERTY(int P057 MEMBER mP057 NOTIFY Changed)
    Q_PROPERTY(int P058 MEMBER mP058 NOTIFY Changed)
    Q_PROPERTY(int P059 MEMBER mP059 NOTIFY Changed)
    Q_PROPERTY(int P060 MEMBER mP060 NOTIFY Changed)
    Q_PROPERTY(int P061 MEMBER mP061 NOTIFY Changed)
    Q_PROPERTY(int P062 MEMBER mP062 NOTIFY Changed)
    Q_PROPERTY(int P063 MEMBER mP063 NOTIFY Changed)
    Q_PROPERTY(int P064 MEMBER mP064 NOTIFY Changed)
    Q_PROPERTY(int P065 MEMBER mP065 NOTIFY Changed)
    Q_PROPERTY(int P066 MEMBER mP066 NOTIFY Changed)
    Q_PROPERTY(int P067 MEMBER mP067 NOTIFY Changed)
    Q_PROPERTY(int P068 MEMBER mP068 NOTIFY Changed)
    Q_PROPERTY(int P069 MEMBER mP069 NOTIFY Changed)
    Q_PROPERTY(int P070 MEMBER mP070 NOTIFY Changed)
    Q_PROPERTY(int P071 MEMBER mP071 NOTIFY Changed)
    Q_PROPERTY(int P072 MEMBER mP072 NOTIFY Changed)
    Q_PROPERTY(int P073 MEMBER mP073 NOTIFY Changed)
    Q_PROPERTY(int P074 MEMBER mP074 NOTIFY Changed)
    Q_PROPERTY(int P075 MEMBER mP075 NOTIFY Changed)
    Q_PROPERTY(int P076 MEMBER mP076 NOTIFY Changed)
    Q_PROPERTY(int P077 MEMBER mP077 NOTIFY Changed)
    Q_PROPERTY(int P078 MEMBER mP078 NOTIFY Changed)
    Q_PROPERTY(int P079 MEMBER mP079 NOTIFY Changed)
    Q_PROPERTY(int P080 MEMBER mP080 NOTIFY Changed)
    Q_PROPERTY(int P081 MEMBER mP081 NOTIFY Changed)
    Q_PROPERTY(int P082 MEMBER mP082 NOTIFY Changed)
    Q_PROPERTY(int P083 MEMBER mP083 NOTIFY Changed)
    Q_PROPERTY(int P084 MEMBER mP084 NOTIFY Changed)
    Q_PROPERTY(int P085 MEMBER mP085 NOTIFY Changed)
    Q_PROPERTY(int P086 MEMBER mP086 NOTIFY Changed)
    Q_PROPERTY(int P087 MEMBER mP087 NOTIFY Changed)
    Q_PROPERTY(int P088 MEMBER mP088 NOTIFY Changed)
    Q_PROPERTY(int P089 MEMBER mP089 NOTIFY Changed)
    Q_PROPERTY(int P090 MEMBER mP090 NOTIFY Changed)
    Q_PROPERTY(int P091 MEMBER mP091 NOTIFY Changed)
    Q_PROPERTY(int P092 MEMBER mP092 NOTIFY Changed)
    Q_PROPERTY(int P093 MEMBER mP093 NOTIFY Changed)
    Q_PROPERTY(int P094 MEMBER mP094 NOTIFY Changed)
    Q_PROPERTY(int P095 MEMBER mP095 NOTIFY Changed)
    Q_PROPERTY(int P096 MEMBER mP096 NOTIFY Changed)
    Q_PROPERTY(int P097 MEMBER mP097 NOTIFY Changed)
    Q_PROPERTY(int P098 MEMBER mP098 NOTIFY Changed)
    Q_PROPERTY(int P099 MEMBER mP099 NOTIFY Changed)
    Q_PROPERTY(int P100 MEMBER mP100 NOTIFY Changed)
    Q_PROPERTY(int P101 MEMBER mP101 NOTIFY Changed)
    Q_PROPERTY(int P102 MEMBER mP102 NOTIFY Changed)
    Q_PROPERTY(int P103 MEMBER mP103 NOTIFY Changed)
    Q_PROPERTY(int P104 MEMBER mP104 NOTIFY Changed)
    Q_PROPERTY(int P105 MEMBER mP105 NOTIFY Changed)
    Q_PROPERTY(int P106 MEMBER mP106 NOTIFY Changed)
    Q_PROPERTY(int P107 MEMBER mP107 NOTIFY Changed)
    Q_PROPERTY(int P108 MEMBER mP108 NOTIFY Changed)
    Q_PROPERTY(int P109 MEMBER mP109 NOTIFY Changed)
    Q_PROPERTY(int P110 MEMBER mP110 NOTIFY Changed)
    Q_PROPERTY(int P111 MEMBER mP111 NOTIFY Changed)
    Q_PROPERTY(int P112 MEMBER mP112 NOTIFY Changed)
    Q_PROPERTY(int P113 MEMBER mP113 NOTIFY Changed)
    Q_PROPERTY(int P114 MEMBER mP114 NOTIFY Changed)
    Q_PROPERTY(int P115 MEMBER mP115 NOTIFY Changed)
    Q_PROPERTY(int P116 MEMBER mP116 NOTIFY Changed)
    Q_PROPERTY(int P117 MEMBER mP117 NOTIFY Changed)
    Q_PROPERTY(int P118 MEMBER mP118 NOTIFY Changed)
    Q_PROPERTY(int P119 MEMBER mP119 NOTIFY Changed)

public:
    Q_INVOKABLE QString GetMetaData(QString name)
    {
        ZPropertyMetaData metaData(name);
        metaData.Initialize(name);
        metaData.SetCategoryName(QStringLiteral("Group %1").arg(name.midRef(1).toInt() % 6));
        metaData.SetIntAttributes(0, 1000, 1);
        return metaData.GetXml();
    }

    int mP000 = 0;
    int mP001 = 1;
    int mP002 = 2;
    int mP003 = 3;
    int mP004 = 4;
    int mP005 = 5;
    int mP006 = 6;
    int mP007 = 7;
    int mP008 = 8;
    int mP009 = 9;
    int mP010 = 10;
    int mP011 = 11;
    int mP012 = 12;
    int mP013 = 13;
    int mP014 = 14;
    int mP015 = 15;
    int mP016 = 16;
    int mP017 = 17;
    int mP018 = 18;
    int mP019 = 19;
    int mP020 = 20;
    int mP021 = 21;
    int mP022 = 22;
    int mP023 = 23;
    int mP024 = 24;
    int mP025 = 25;
    int mP026 = 26;
    int mP027 = 27;
    int mP028 = 28;
    int mP029 = 29;
    int mP030 = 30;
    int mP031 = 31;
    int mP032 = 32;
    int mP033 = 33;
    int mP034 = 34;
    int mP035 = 35;
    int mP036 = 36;
    int mP037 = 37;
    int mP038 = 38;
    int mP039 = 39;
    int mP040 = 40;
    int mP041 = 41;
    int mP042 = 42;
    int mP043 = 43;
    int mP044 = 44;
    int mP045 = 45;
    int mP046 = 46;
    int mP047 = 47;
    int mP048 = 48;
    int mP049 = 49;
    int mP050 = 50;
    int mP051 = 51;
    int mP052 = 52;
    int mP053 = 53;
    int mP054 = 54;
    int mP055 = 55;
    int mP056 = 56;
    int mP057 = 57;
    int mP058 = 58;
    int mP059 = 59;
    int mP060 = 60;
    int mP061 = 61;
    int mP062 = 62;
    int mP063 = 63;
    int mP064 = 64;
    int mP065 = 65;
    int mP066 = 66;
    int mP067 = 67;
    int mP068 = 68;
    int mP069 = 69;
    int mP070 = 70;
    int mP071 = 71;
    int mP072 = 72;
    int mP073 = 73;
    int mP074 = 74;
    int mP075 = 75;
    int mP076 = 76;
    int mP077 = 77;
    int mP078 = 78;
    int mP079 = 79;
    int mP080 = 80;
    int mP081 = 81;
    int mP082 = 82;
    int mP083 = 83;
    int mP084 = 84;
    int mP085 = 85;
    int mP086 = 86;
    int mP087 = 87;
    int mP088 = 88;
    int mP089 = 89;
    int mP090 = 90;
    int mP091 = 91;
    int mP092 = 92;
    int mP093 = 93;
    int mP094 = 94;
    int mP095 = 95;
    int mP096 = 96;
    int mP097 = 97;
    int mP098 = 98;
    int mP099 = 99;
    int mP100 = 100;
    int mP101 = 101;
    int mP102 = 102;
    int mP103 = 103;
    int mP104 = 104;
    int mP105 = 105;
    int mP106 = 106;
    int mP107 = 107;
    int mP108 = 108;
    int mP109 = 109;
    int mP110 = 110;
    int mP111 = 111;
    int mP112 = 112;
    int mP113 = 113;
    int mP114 = 114;
    int mP115 = 115;
    int mP116 = 116;
    int mP117 = 117;
    int mP118 = 118;
    int mP119 = 119;

signals:
    void Changed();
};
