#pragma once

#include "bench/BenchSupport.h"

#include "platform/views/FontMetrics.h"

#include <QApplication>

#include <optional>

namespace kova::bench {

// The start of a benchmark of screens: a temporary home, the offscreen
// platform unless one is chosen, and a widget application named "kova" in
// the bundled font, as the app itself starts. Keep it alive for the run.
class WidgetBenchApplication
{
public:
    WidgetBenchApplication(int &argc, char **argv)
    {
        if (!m_home.isValid())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app.emplace(argc, argv);
        QApplication::setApplicationName(QStringLiteral("kova"));
        if (platform::ui::BundledFont::load())
            QApplication::setFont(platform::ui::BundledFont::systemFont(14));
    }

    bool isValid() const { return m_app.has_value(); }

private:
    TemporaryHome m_home;
    std::optional<QApplication> m_app;
};

} // namespace kova::bench
