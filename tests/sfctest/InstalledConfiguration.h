// What the plug-in's application gives the core when it loads, played by a
// test: a fresh configuration as a first start writes it, in an
// application-data folder of the test's own, installed as the configuration
// source. Counts how often the core asks for it (each read and each write of
// the configuration goes through the source).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "AppConfiguration.h"
#include "Configuration.h"
#include "TempFolder.h"
#include "sdshost.h"

class InstalledConfiguration
{
public:
    InstalledConfiguration() = default;
    InstalledConfiguration(const InstalledConfiguration&) = delete;
    InstalledConfiguration& operator=(const InstalledConfiguration&) = delete;

    // Call through ASSERT_NO_FATAL_FAILURE.
    void Install()
    {
        ASSERT_EQ(SDS_OK, sdshost_set_appdata_folder(m_appData.Path().c_str()));
        m_configuration = std::make_unique<CConfiguration>();
        m_configuration->Init(true);
        SetAppConfigurationSource([this] {
            ++m_fetches;
            return m_configuration.get();
        });
    }
    void Remove()
    {
        SetAppConfigurationSource(nullptr);
        m_configuration.reset();
        sdshost_set_appdata_folder(nullptr);
    }
    // The application holds none from now on.
    void Drop() { m_configuration.reset(); }

    CConfiguration& Get() { return *m_configuration; }
    int Fetches() const { return m_fetches; }
    void ResetFetches() { m_fetches = 0; }

private:
    TempFolder m_appData;
    std::unique_ptr<CConfiguration> m_configuration;
    int m_fetches = 0;
};
