// studio-backend: the stand-in for the studio's web back end, serving the
// sample studio on 127.0.0.1, and the generator of its sample folder tree.

#include "backendserver.h"
#include "samplestudio.h"
#include "sampletree.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// The data file kept in the repository: where the build was configured from
// (the build folder may lie anywhere), else below the working folder.
QString findDefaultDataFile()
{
    const QString configured = QString::fromUtf8(STUDIO_SAMPLE_DATA_FILE);
    if (QFileInfo::exists(configured))
        return configured;
    const QString relative = QDir::current().filePath(QStringLiteral("backend/sample/studio.json"));
    return QFileInfo::exists(relative) ? relative : QString();
}

// The sample tree of the checkout the build was configured from (whatever
// data file is served), else below the working folder.
QString defaultSampleRoot()
{
    const QString configured = QString::fromUtf8(STUDIO_SAMPLE_DATA_FILE);
    if (!QFileInfo::exists(configured))
        return QDir::current().filePath(QStringLiteral("sample"));
    // <checkout>/backend/sample/studio.json -> <checkout>/sample
    QDir checkout = QFileInfo(configured).dir();
    checkout.cdUp();
    checkout.cdUp();
    return checkout.filePath(QStringLiteral("sample"));
}

int fail(const QString &message)
{
    QTextStream(stderr) << "studio-backend: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Sample pictures carry text, which needs fonts and so a GUI application;
    // no window is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("studio-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the studio's web back end, serving a sample studio on 127.0.0.1."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8765; 0 picks a free one)."),
                                  QStringLiteral("N"), QStringLiteral("8765"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Sample studio data file (default: backend/sample/studio.json of the checkout)."),
                                  QStringLiteral("FILE"));
    QCommandLineOption rootOption(QStringLiteral("sample-root"), QStringLiteral("Folder of the sample tree that the data's paths point into (default: sample/ of the checkout)."),
                                  QStringLiteral("DIR"));
    QCommandLineOption makeOption(QStringLiteral("make-sample"), QStringLiteral("Create the sample folder tree with generated photos in DIR and exit."),
                                  QStringLiteral("DIR"));
    parser.addOptions({portOption, dataOption, rootOption, makeOption});
    parser.process(app);

    QString dataFile = parser.value(dataOption);
    if (dataFile.isEmpty())
        dataFile = findDefaultDataFile();
    if (dataFile.isEmpty())
        return fail(QStringLiteral("no data file found; pass --data FILE"));
    dataFile = QFileInfo(dataFile).absoluteFilePath();

    QString root = parser.isSet(makeOption) ? parser.value(makeOption) : parser.value(rootOption);
    if (root.isEmpty())
        root = defaultSampleRoot();
    root = QDir::cleanPath(QFileInfo(root).absoluteFilePath());

    SampleStudio studio;
    QString error;
    if (!studio.load(dataFile, root, &error))
        return fail(error);

    QTextStream out(stdout);
    if (parser.isSet(makeOption)) {
        const SampleTree::Result result = SampleTree::create(studio.data(), root);
        for (const QString &e : result.errors)
            QTextStream(stderr) << "studio-backend: " << e << '\n';
        out << "Sample tree in " << root << ": " << result.folders << " folders and " << result.files
            << " files created.\n";
        return result.ok ? 0 : 1;
    }

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("bad port \"%1\"").arg(parser.value(portOption)));

    BackendServer server;
    studio.install(server);
    // A long-running back end keeps no request history.
    QObject::connect(&server, &BackendServer::requestReceived, &server, [&server](const BackendServer::Request &request) {
        QTextStream line(stdout);
        line << request.method << ' ' << request.a << '\n';
        line.flush();
        server.clearRequests();
    });
    if (!server.listen(quint16(port)))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    if (!QDir(root).exists())
        QTextStream(stderr) << "studio-backend: warning: the sample tree " << root
                            << " does not exist yet; create it with --make-sample " << root << '\n';
    out << "studio-backend serving " << dataFile << " on " << server.baseUrl() << " (sample tree " << root << ")\n";
    out.flush();
    return app.exec();
}
