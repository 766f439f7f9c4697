#include "ordergoodsinfo.h"

#include "backendreply.h"

QStringList OrderGoodsInfo::splitPicPath(const QString &picPath)
{
    if (picPath.isEmpty())
        return {};
    return picPath.split(QLatin1Char('|'), Qt::KeepEmptyParts);
}

void OrderGoodsInfo::read(const QJsonObject &goods, Reading reading)
{
    const auto s = [&goods](const char *key) { return jsonString(goods, QLatin1String(key)); };

    goodId = s("goodid");
    goodName = s("goodname");
    goodSizeName = s("goodsizename");
    goodTypeName = s("goodtypename");
    costing = s("costing");
    weight = s("weight");
    id = s("id");
    descr = s("descr");
    isUrgent = s("isurgent");
    goodPNumber = s("goodpnumber");
    pNum = s("p_num");
    goodAmount = s("goodamount");
    goodPageNumber = s("goodpagenumber");
    goodTypeId = s("goodtypeid");
    goodRemark = s("goodremark");
    authRemark = s("auth_remark");
    const QString picPath = s("picpath");
    if (!picPath.isEmpty())
        picNames = splitPicPath(picPath);

    if (reading == Reading::Sorting) {
        getGoodDate = s("getgooddate");
        factoryName = s("factoryname");
        pickupText = s("isems") == QLatin1String("0") ? QStringLiteral("自取") : QStringLiteral("快递");
        isChild = false;
        return;
    }

    if (goodTypeName.isEmpty())
        goodTypeName = s("goodtype");
    type = s("type");
    number = s("number");
    serviceTime = s("servicetime");
    sourceRemarks = s("source_remarks");
    stock = s("stock");
    jsonFactoryName = s("factoryname");
    factoryKeyX = s("factorykeyx");
    remarks = s("remarks");
    isEms = s("isems") == QLatin1String("1");
    isExist = s("isexist") == QLatin1String("1");
    parentId = s("parentid");
    isChild = !parentId.isEmpty() && parentId != QLatin1String("0");

    const QJsonObject addr = goods.value(QLatin1String("orderaddress")).toObject();
    const auto a = [&addr](const char *key) { return jsonString(addr, QLatin1String(key)); };
    addressId = a("id");
    province = a("province");
    provinceId = a("provinceid");
    city = a("city");
    cityId = a("cityid");
    county = a("county");
    countyId = a("countyid");
    address = a("address");
    contactName = a("name");
    contactPhone = a("phone");
    postcode = a("postcode");
}
