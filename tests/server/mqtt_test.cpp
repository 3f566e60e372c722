// The display over MQTT without a broker: commands as the HTTP API takes them, bad input ignored
// with an error in the state, groups, what Home Assistant is told, and its brightness both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/playback.h"
#include "live/item_frames.h"
#include "server/mqtt_display.h"
#include "server/mqtt_link.h"
#include "support/fake_platform.h"

namespace glowreel::server {
namespace {

using nlohmann::json;

// A display on the API and stage, what it publishes kept as a broker keeps retained messages.
struct Display {
  Display() {
    char folder[] = "/tmp/glowreel-mqtt-XXXXXX";
    store = std::make_unique<live::StateStore>(mkdtemp(folder));
    store->Prepare();
    api = std::make_unique<Api>(stage, *store);
    mqtt = std::make_unique<MqttDisplay>(
        *api, stage, *store, MqttTopics{"shop", "glowreel/shop"}, std::vector<std::string>{"north"},
        [this](const std::string& topic, const std::string& payload, bool retain) {
          EXPECT_TRUE(retain) << topic;
          retained[topic] = payload;
          return true;
        },
        [this](const std::string& line) { log.push_back(line); });
    mqtt->Connected();
  }
  ~Display() { std::filesystem::remove_all(store->Folder()); }
  json State() { return json::parse(retained["glowreel/shop/state"]); }
  void Send(const std::string& topic, const std::string& payload, bool retain = false) {
    mqtt->Message(topic, payload, retain);
  }

  test::FakePlatform platform;
  Playback pb;
  live::Stage stage{pb, live::MakeOpener({}), live::SystemClock(), 15};
  std::unique_ptr<live::StateStore> store;
  std::unique_ptr<Api> api;
  std::unique_ptr<MqttDisplay> mqtt;
  std::map<std::string, std::string> retained;
  std::vector<std::string> log;
};

TEST(MqttDisplay, CommandsActAsTheApiAndTheirOwnTopicsAndTheGroupsAreHeard) {
  Display display;
  EXPECT_EQ(display.retained["glowreel/shop/availability"], "online");
  display.Send("glowreel/shop/message/set", "Door open");
  display.Send("glowreel/shop/message/set", R"({"text":"Sale","priority":"alert"})");
  display.Send("glowreel/group/north/message/set", "\"To all\"");
  display.Send("glowreel/group/south/message/set", "Not ours");
  display.Send("glowreel/shop/brightness/set", "5");
  display.Send("glowreel/shop/power/set", "OFF");
  const json state = display.State();
  ASSERT_EQ(state["queue"].size(), 3u) << state.dump();
  EXPECT_EQ(state["queue"][0]["text"], "Sale") << "the alert first";
  EXPECT_EQ(state["queue"][1]["text"], "Door open");
  EXPECT_EQ(state["queue"][2]["text"], "To all");
  EXPECT_FALSE(state.contains("error")) << state.dump();
  display.Send("glowreel/shop/clear/set", "PRESS");
  EXPECT_TRUE(display.State()["queue"].empty());
}

TEST(MqttDisplay, BadInputIsIgnoredWithALineInTheLogAndAnErrorInTheState) {
  Display display;
  const std::pair<std::string, std::string> bad[] = {
      {"glowreel/shop/message/set", "{\"text\": "},     // malformed JSON
      {"glowreel/shop/message/set", "{\"text\": 42}"},  // a wrong type
      {"glowreel/shop/message/set", "   "},             // nothing
      {"glowreel/shop/brightness/set", "17"},           // out of range
      {"glowreel/shop/light/brightness/set", "300"},    // out of Home Assistant's range
      {"glowreel/shop/power/set", "maybe"},
      {"glowreel/shop/playlist/set", "[1,2]"},
      {"glowreel/shop/item/set", "7"},  // no such item
      {"glowreel/shop/item/set", "../../etc/passwd"},
      {"glowreel/shop/dance/set", "now"},                           // no such command
      {"glowreel/shop/d\xe9/set", "now"},                           // nor in UTF-8
      {"glowreel/shop/message/set", std::string(300 * 1024, 'x')},  // over the limit
  };
  for (const auto& [topic, payload] : bad) {
    const std::size_t logged = display.log.size();
    display.Send(topic, payload);
    EXPECT_EQ(display.log.size(), logged + 1) << topic << " " << payload.substr(0, 40);
    EXPECT_TRUE(display.State().contains("error")) << topic << " " << payload.substr(0, 40);
  }
  display.Send("glowreel/shop/message/set", "kept by the broker", /*retain=*/true);
  EXPECT_TRUE(display.State()["queue"].empty()) << "a retained command is not acted on";
  EXPECT_EQ(display.log.back(), "ignored a retained command on glowreel/shop/message/set");

  // Bytes that are no UTF-8 (a broker's, or an lcdproc client's screen name) are shown and told
  // replaced; the state is still JSON, over MQTT and over HTTP.
  display.Send("glowreel/shop/text/set", "Caf\xe9");
  ASSERT_EQ(display.State()["queue"].size(), 1u);
  const Response state = display.api->Handle({"GET", "/api/state", {}, "", ""});
  EXPECT_TRUE(json::accept(state.body)) << state.body;
}

TEST(MqttDisplay, HomeAssistantIsToldEachEntityWithTheKeysItsDiscoveryRequires) {
  Display display;
  // component: the keys Home Assistant's MQTT discovery requires of it
  const std::map<std::string, std::vector<std::string>> required = {
      {"notify", {"command_topic"}}, {"text", {"command_topic"}},
      {"light", {"command_topic"}},  {"select", {"command_topic", "options"}},
      {"sensor", {"state_topic"}},   {"button", {"command_topic"}}};
  std::set<std::string> seen;
  for (const auto& [topic, payload] : display.retained) {
    if (topic.rfind("homeassistant/", 0) != 0) continue;
    const std::string component = topic.substr(14, topic.find('/', 14) - 14);
    seen.insert(component);
    const json config = json::parse(payload);
    for (const std::string& key : required.at(component))
      EXPECT_TRUE(config.contains(key)) << topic << " lacks " << key;
    EXPECT_EQ(config["device"]["identifiers"], json({"glowreel_shop"})) << topic;
    EXPECT_EQ(config["availability"][0]["topic"], "glowreel/shop/availability") << topic;
    EXPECT_TRUE(config["unique_id"].get<std::string>().starts_with("glowreel_shop_")) << topic;
    for (const char* key :
         {"command_topic", "state_topic", "brightness_command_topic", "brightness_state_topic"})
      if (config.contains(key)) {
        EXPECT_TRUE(config[key].get<std::string>().starts_with("glowreel/shop/")) << topic;
      }
  }
  EXPECT_EQ(seen.size(), required.size());
  // The select's options follow the playlist.
  display.Send("glowreel/shop/playlist/set", R"({"items":[{"text":"Open"},{"clock":"%H:%M"}]})");
  const json select =
      json::parse(display.retained["homeassistant/select/glowreel_shop/item/config"]);
  EXPECT_EQ(select["options"], json({"1. text Open", "2. clock %H:%M"}));
  std::erase_if(display.retained, [](const auto& kept) { return kept.first.starts_with("home"); });
  display.Send("homeassistant/status", "online");
  EXPECT_EQ(std::count_if(display.retained.begin(), display.retained.end(),
                          [](const auto& kept) { return kept.first.starts_with("home"); }),
            6)
      << "announced again when Home Assistant comes back";
  display.Send("glowreel/shop/item/set", "2. clock %H:%M");
  EXPECT_FALSE(display.State().contains("error")) << display.State().dump();
}

TEST(MqttDisplay, HomeAssistantsBrightnessMapsEachOfTheSixteenLevelsBothWays) {
  EXPECT_EQ(HomeAssistantBrightness(1), 1);
  EXPECT_EQ(HomeAssistantBrightness(16), 255);
  for (int level = 1; level <= 16; ++level)
    EXPECT_EQ(BrightnessOfHomeAssistant(HomeAssistantBrightness(level)), level) << level;
  for (int value = 1; value <= 255; ++value) {
    const int level = BrightnessOfHomeAssistant(value);
    EXPECT_TRUE(level >= 1 && level <= 16) << value;
    EXPECT_LE(std::abs(HomeAssistantBrightness(level) - value), 9) << value;  // the nearest
  }
}

TEST(MqttLink, TheBrokersAddressIsReadOrRefusedInWords) {
  const std::pair<std::string, std::string> cases[] = {
      {"mqtt://broker.local", "broker.local:1883"},
      {"mqtts://127.0.0.1:8884", "127.0.0.1:8884 tls"},
      {"mqtt://[::1]:1884/", "::1:1884"},
      {"http://broker", "the broker is mqtt://HOST[:PORT] or mqtts://HOST[:PORT]"},
      {"mqtt://user:secret@broker",
       "the user and password go in a file (GLOWREEL_MQTT_CREDENTIALS), not in the address"},
      {"mqtt://broker:0", "the broker's port is a number from 1 to 65535"},
      {"mqtt://", "no broker host in mqtt://"},
  };
  for (const auto& [url, expected] : cases) {
    MqttSettings settings;
    const std::string wrong = ReadBrokerUrl(url, settings);
    EXPECT_EQ(wrong.empty() ? settings.host + ":" + std::to_string(settings.port) +
                                  (settings.tls ? " tls" : "")
                            : wrong,
              expected)
        << url;
  }
}

}  // namespace
}  // namespace glowreel::server
