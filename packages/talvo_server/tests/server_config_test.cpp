#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "talvo_server/server_config_bloc.h"

#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;

TEST(ServerConfigSettings, Resolution) {
    struct Case {
        const char* name;
        ServerConfigSettings settings;
        std::optional<ServerConfig> expected;
    };
    const QString url = QStringLiteral("https://dictation.example.org/");
    const std::vector<Case> cases{
        {"preset key", {ServerPresets::velmarKey, std::nullopt}, ServerPresets::velmar()},
        {"custom key, empty URL", {QStringLiteral("custom"), QString()}, std::nullopt},
        {"custom URL beats the preset key", {ServerPresets::velmarKey, url}, ServerConfig::custom(url)},
        {"unknown key", {QStringLiteral("elsewhere"), std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.settings.serverConfig(), c.expected);
    }
    EXPECT_EQ(ServerConfig::custom(url).authApiUrl(), QStringLiteral("https://dictation.example.org//auth"));
    EXPECT_EQ(ServerPresets::velmar().apiUrl, QStringLiteral("http://127.0.0.1:8765"));
}

TEST(ServerConfigSettings, JsonFormAndTextForms) {
    const ServerConfigSettings preset{ServerPresets::velmarKey, std::nullopt};
    EXPECT_EQ(preset.toJsonString(), QStringLiteral(R"({"serverKey":"velmar-zrb","customApiUrl":null})"));
    EXPECT_EQ(ServerConfigSettings::fromJsonString(preset.toJsonString()), preset);
    EXPECT_EQ(preset.toString(), QStringLiteral("ServerConfigSettings(serverKey: velmar-zrb, customApiUrl: null)"));
    EXPECT_EQ(ServerConfig::custom(QStringLiteral("http://x")).toString(),
              QStringLiteral("ServerConfig(key: custom, name: Custom, apiUrl: http://x, ssoProvider: null, ssoProviderName: null)"));
    const QString withPassword = QStringLiteral("https://ada:s3cret@dictation.example.org/api");
    EXPECT_EQ(ServerConfig::custom(withPassword).toString(),
              QStringLiteral("ServerConfig(key: custom, name: Custom, apiUrl: https://dictation.example.org/api, "
                             "ssoProvider: null, ssoProviderName: null)"));
    EXPECT_FALSE(ServerConfigSettings({QStringLiteral("custom"), withPassword}).toString().contains(QStringLiteral("s3cret")));
    for (const char* bad : {R"({"serverKey":3})", R"({"customApiUrl":"http://x"})", R"({"serverKey":"a","customApiUrl":1})",
                            "[]", "nope"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ServerConfigSettings::fromJsonString(QString::fromUtf8(bad)), ServerConfigFormatError);
    }
}

class ServerConfigBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
        store = std::make_shared<orvel::PreferencesKeyValueStore>(prefix);
    }
    QString storedText() { return QSettings().value(prefix + QStringLiteral(".server_config")).toString(); }
    std::optional<ServerConfigSettings> loaded(const std::shared_ptr<ServerConfigBloc>& bloc) {
        orvel::testing::runUntil([&] { return bloc->settings().value().has_value(); });
        return bloc->settings().value();
    }
    QString prefix;
    std::shared_ptr<orvel::PreferencesKeyValueStore> store;
};

TEST_F(ServerConfigBlocTest, NothingOrGarbageStoredGivesThePresetAndWritesNothing) {
    const ServerConfigSettings preset{ServerPresets::velmarKey, std::nullopt};
    auto fresh = ServerConfigBloc::create(store);
    EXPECT_EQ(fresh->settings().value(), std::nullopt) << "nothing before the load";
    EXPECT_EQ(loaded(fresh), preset);
    EXPECT_TRUE(storedText().isEmpty());

    for (const QString& bad : {QStringLiteral("{{"), QStringLiteral(R"({"serverKey":false})")}) {
        await(store->setString(QStringLiteral("server_config"), bad));
        EXPECT_EQ(loaded(ServerConfigBloc::create(store)), preset);
        EXPECT_EQ(storedText(), bad);
    }
}

TEST_F(ServerConfigBlocTest, UpdateWritesBeforeItPublishesAndSurvivesARestart) {
    auto bloc = ServerConfigBloc::create(store);
    loaded(bloc);
    const ServerConfigSettings custom{QStringLiteral("custom"), QStringLiteral("http://127.0.0.1:9/")};
    std::optional<ServerConfigSettings> seenAtPublish;
    QString storedAtPublish;
    auto sub = bloc->settings().listen([&](const auto& v) {
        seenAtPublish = v;
        storedAtPublish = storedText();
    });
    await(bloc->updateSettings(custom));
    orvel::testing::runUntil([&] { return seenAtPublish == custom; });
    EXPECT_EQ(seenAtPublish, custom);
    EXPECT_EQ(storedAtPublish, custom.toJsonString());
    EXPECT_EQ(loaded(ServerConfigBloc::create(store)), custom);
}
