// The services as the commands call them, reading and updating the
// application's configuration.
#include <gtest/gtest.h>

#include <memory>

#include "Configuration.h"
#include "ObjectLabels.h"
#include "SdsLayer.h"
#include "SdsTextStyle.h"
#include "SfcTestApp.h"
#include "TakeoffCoreFixture.h"
#include "TempFolder.h"

namespace
{
std::unique_ptr<CConfiguration> g_configuration;
} // namespace

// What the plug-in's application gives the services, played by the test:
// its names and its configuration.
const std::string APP_MAKER_NAME = "Kormavent";
const std::string APP_PRODUCT_NAME = "Kormavent-Quantara";
const std::string APP_VERSION = "1.7";

CConfiguration* GetAppConfiguration()
{
    return g_configuration.get();
}

namespace
{
class ConfiguredServiceTest : public TakeoffCoreTest
{
protected:
    void SetUp() override
    {
        TakeoffCoreTest::SetUp();
        // the defaults as a first start writes them, in a folder of the test's own
        ASSERT_EQ(SDS_OK, sdshost_set_appdata_folder(m_appData.Path().c_str()));
        g_configuration = std::make_unique<CConfiguration>();
        g_configuration->Init(true);
    }
    void TearDown() override
    {
        g_configuration.reset();
        sdshost_set_appdata_folder(nullptr);
        TakeoffCoreTest::TearDown();
    }

    TempFolder m_appData;

    CConfiguration& config() { return *g_configuration; }
};

TEST_F(ConfiguredServiceTest, LayersOfEachKindFromTheConfiguredNames)
{
    config().SetColorVolumePlus(30);
    config().SetDefaultLayerNameVolumeMinus("obj_minus");
    CSdsLayer plus, minus;
    commands.GetTakeoffLayers(TAKEOFF_KIND_AREA, plus, minus);
    EXPECT_EQ("przedmiar_pow_plus", plus.GetName());
    EXPECT_EQ(4, minus.GetColor());
    commands.GetTakeoffLayers(TAKEOFF_KIND_VOLUME, plus, minus);
    EXPECT_EQ("przedmiar_obj_plus", plus.GetName());
    EXPECT_EQ(30, plus.GetColor());
    EXPECT_EQ("obj_minus", minus.GetName());
    EXPECT_EQ("obj_minus", config().GetCurrentLayerVolumeMinus());
    EXPECT_EQ(1, commands.FindLayerPairNumber(minus.GetHandle().c_str()));

    // a renamed current layer: its default-named partner pair is made anew
    config().SetCurrentLayerLinePlus("nie_ma");
    commands.GetTakeoffLayers(TAKEOFF_KIND_LINEAR, plus, minus);
    EXPECT_EQ("przedmiar_lin_plus", config().GetCurrentLayerLinePlus());
    EXPECT_EQ(2, commands.FindLayerPairNumber(plus.GetHandle().c_str()));

    CSdsLayer none;
    commands.GetTakeoffLayers(OBJECT_KIND_RECT_AREA, none, none);
    EXPECT_EQ(3, commands.NextLayerPairNumber()); // no fourth pair
}

TEST_F(ConfiguredServiceTest, MissingLabelStyleFallsBackAndIsRemembered)
{
    config().SetTextStyle("Brak");
    CSdsTextStyle style;
    double height = 0;
    commands.GetLabelTextStyle(style, height);
    EXPECT_EQ("Standard", style.GetName());
    EXPECT_EQ("Standard", config().GetTextStyle());
    EXPECT_DOUBLE_EQ(10.0, height);
}

TEST_F(ConfiguredServiceTest, LabelsFollowTheConfiguration)
{
    CObjectRecord record = ObjectOf(OBJECT_KIND_POLYLINE_LENGTH, 8, {Param(PARAM_TYPE_MEASURED, 1.5),
                                                                      Param(PARAM_TYPE_MEASURED, 2.5)});
    record.SetName("Rura");
    config().SetScaleFactor(2.0);
    const CSdsBlockInst insert = PlaceObject(record);
    const CString formula = commands.BuildMeasureFormula(record, 1.0, "2");
    EXPECT_STREQ("3.00 + 5.00", formula);
    const CString value = commands.BuildMeasureValueText(record, true, true, 1.0, "2");
    EXPECT_STREQ("8.00m", value);
    commands.WriteObjectLabels(0, 0, 0, record.GetName(), "", formula, value, true, true, true, true, "0", insert);

    const CObjectRecord stored = StoredObject(insert);
    CSdsText valueLabel;
    ASSERT_TRUE(OpenTypedByHandle(stored.GetValueLabelHandle(), valueLabel));
    EXPECT_EQ("8.00m", valueLabel.GetString());

    config().SetUnit("cm");
    config().SetPrecision("1");
    commands.RefreshObjectLabels(insert);
    EXPECT_EQ("8.0cm", valueLabel.GetString());

    config().SetTextMeasureValue(false);
    config().SetTextUnit(false);
    commands.RefreshObjectLabels(insert);
    EXPECT_EQ(".", valueLabel.GetString());
    EXPECT_FALSE(valueLabel.IsVisible());
}

TEST_F(ConfiguredServiceTest, WithoutAConfigurationTheServicesRefuse)
{
    g_configuration.reset();
    CSdsLayer plus, minus;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { commands.GetTakeoffLayers(TAKEOFF_KIND_AREA, plus, minus); }));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { commands.BuildMeasureFormula(CObjectRecord(), 1.0, "2"); }));
}
} // namespace
