#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// SANE's own "test" backend as the only scanner the library finds: a configuration folder
// whose dll.conf lists only "test", with the test device's settings in test.conf (one
// "key value" line each), written anew for each object. The library reads the folder's name
// once per process, so the folder is one for the whole test binary.
class SaneTestDevice
{
public:
    explicit SaneTestDevice(const QStringList& settings = {}) { configure(QStringLiteral("test"), settings); }
    // No scanner at all: dll.conf lists no backend.
    static std::unique_ptr<SaneTestDevice> none()
    {
        auto device = std::make_unique<SaneTestDevice>();
        configure({}, {});
        return device;
    }
    ~SaneTestDevice() { configure(QStringLiteral("test"), {}); }
    SaneTestDevice(const SaneTestDevice&) = delete;
    SaneTestDevice& operator=(const SaneTestDevice&) = delete;

    // What SANE's own command-line frontend scans from the device with the same settings.
    // scanimage itself can hang as it ends a scan (the library cancels the backend's reading
    // thread wherever it is), so a run that takes too long is ended and tried again.
    static QImage scanimage(const QString& device = QStringLiteral("test:0"))
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            QProcess p;
            p.start(QStringLiteral("scanimage"),
                    {QStringLiteral("-d"), device, QStringLiteral("--format=pnm")});
            if (p.waitForFinished(15000))
                return p.exitCode() == 0 ? QImage::fromData(p.readAllStandardOutput(), "PNM") : QImage();
            p.kill();
            p.waitForFinished();
        }
        return {};
    }

private:
    static const QTemporaryDir& folder()
    {
        static const QTemporaryDir dir;
        static const bool named = [] {
            // Without a trailing separator the library reads this folder alone.
            qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
            return true;
        }();
        (void)named;
        return dir;
    }

    static void configure(const QString& backend, const QStringList& settings)
    {
        write(QStringLiteral("dll.conf"), backend.isEmpty() ? QStringList() : QStringList{backend});
        write(QStringLiteral("test.conf"), settings);
    }

    static void write(const QString& name, const QStringList& lines)
    {
        QFile f(QDir(folder().path()).filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
};
