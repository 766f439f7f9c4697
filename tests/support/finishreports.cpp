#include "finishreports.h"

FinishReports finishReportsOf(BackendFixture &backend, const QString &orderPhotoId)
{
    FinishReports sum;
    for (const BackendServer::Request &request : backend->requests(QStringLiteral("updatepicpath"))) {
        if (request.form.value(QStringLiteral("importype")) != QLatin1String("1")
            || request.form.value(QStringLiteral("order_photo_id")) != orderPhotoId)
            continue;
        sum.server += request.form.value(QStringLiteral("picnumber")).toInt();
        sum.backup += request.form.value(QStringLiteral("picbacknumber")).toInt();
        ++sum.reports;
    }
    return sum;
}
