#include "ordergoodsinfo.h"

#include "backendreply.h"

QStringList OrderGoodsInfo::splitPicPath(const QString &picPath)
{
    if (picPath.isEmpty())
        return {};
    return picPath.split(QLatin1Char('|'), Qt::KeepEmptyParts);
}

void OrderGoodsInfo::fromJson(QJsonObject goods)
{
    const auto s = [&goods](const char *key) { return jsonString(goods, QLatin1String(key)); };

    type = s("type");
    goodId = s("goodid");
    number = s("number");
    goodName = s("goodname");
    goodSizeName = s("goodsizename");
    goodTypeName = s("goodtypename");
    if (goodTypeName.isEmpty())
        goodTypeName = s("goodtype");
    costing = s("costing");
    weight = s("weight");
    serviceTime = s("servicetime");
    id = s("id");
    descr = s("descr");
    const QString picPath = s("picpath");
    isUrgent = s("isurgent");
    goodPNumber = s("goodpnumber");
    pNum = s("p_num");
    sourceRemarks = s("source_remarks");
    stock = s("stock");
    goodAmount = s("goodamount");
    goodPageNumber = s("goodpagenumber");
    goodTypeId = s("goodtypeid");
    jsonFactoryName = s("factoryname");
    factoryKeyX = s("factorykeyx");
    goodRemark = s("goodremark");
    authRemark = s("auth_remark");
    remarks = s("remarks");
    isEms = s("isems") == QLatin1String("1");
    if (!picPath.isEmpty())
        picNames = splitPicPath(picPath);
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
