/*
 * Keeps the state that scenes share and applies the rules for background music, scene changes and
 * back buttons. playBg, changeScene and beginSideTrip all decide from curSceneType, so their
 * results are only as current as that field. beginSideTrip stores the return type that
 * sideTripReturnType later turns into a destination.
 */
#include "App/GameCommon.h"

#include "App/GameSoundMgr.h"
#include "engine/Director.h"
#include "engine/Language.h"
#include "engine/Transition.h"

#include <cstring>

namespace {

GameCommon* gInstance = nullptr;

} // namespace

GameCommon* GameCommon::getInstance() {
    if (!gInstance)
        gInstance = new GameCommon();
    return gInstance;
}

void GameCommon::releaseInstance() {
    if (gInstance)
        gInstance->release();
    gInstance = nullptr;
}

GameCommon::GameCommon() {
    languageCode = reduceLanguageCode(engine::getCurrentLanguage());
}

// The kept numbers pass through unchanged, so this relies on the engine numbering these languages
// as LanguageCode does.
int GameCommon::reduceLanguageCode(int engineLanguage) {
    switch (engineLanguage) {
    case LanguageCode::Chinese:
    case LanguageCode::Korean:
    case LanguageCode::Japanese:
        return engineLanguage;
    default:
        return LanguageCode::Default;
    }
}

std::string GameCommon::format_commas(long long value) {
    // Work on the magnitude as unsigned so the most negative value has a representable absolute value,
    // and group only the digits: a sign never gets a comma after it.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    // Room for the digits, the commas and a sign: 7 digits reserve 7 + 2 + 1 = 10, the length of
    // "-1,234,567".
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left are a multiple of three: for 1234567 before index 1
        // (6 left) and index 4 (3 left). The i > 0 test keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

size_t GameCommon::format_commas(long long value, char* out, size_t outSize) {
    std::string text = format_commas(value);
    if (out && outSize > 0) {
        // One byte is held back for the terminator: with outSize 6, "1,234,567" is cut to "1,234"
        // and 9 is returned. A result of outSize or more therefore means the text was cut.
        size_t n = text.size() < outSize - 1 ? text.size() : outSize - 1;
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return text.size();
}

void GameCommon::setDesignSize(engine::Size sizePoints) {
    designSize = sizePoints;
    designMidPoint = engine::Point(sizePoints.width * 0.5f, sizePoints.height * 0.5f);
}

void GameCommon::setVisibleRect() {
    const engine::Director& director = engine::Director::getInstance();
    visibleRect = engine::Rect(director.getVisibleOrigin(), director.getVisibleSize());
}

void GameCommon::playBg() {
    int track = 7;
    // Without a reader the chapter counts as 0. The early return starts nothing, but it does not
    // stop a track that is already playing.
    if (curSceneType == SceneType::Game) {
        // The practice chapter 0 has no track of its own.
        track = runChapterReader() != nullptr ? runChapterReader()() : 0;
        if (track <= 0)
            return;
    } else if (curSceneType == SceneType::Main) {
        track = 0;
    }
    GameSoundMgr::getInstance()->playBackground(track, 1.0f);
}

bool GameCommon::loadsBehindLoadingLayer(int fromType, int toType) {
    return fromType == SceneType::Game || toType == SceneType::Game;
}

void GameCommon::changeScene(engine::Scene* next, int nextType) {
    // A null scene leaves the loading flag and the running scene as they were.
    if (!next)
        return;
    loadWithLoadingLayer = loadsBehindLoadingLayer(curSceneType, nextType);
    engine::Director::getInstance().replaceScene(engine::TransitionCrossFade::create(sceneFadeSeconds, next));
}

bool GameCommon::beginSideTrip(int targetType) {
    if (curSceneType == targetType)
        return false;
    returnSceneType = curSceneType;
    return true;
}

int GameCommon::sideTripReturnType(int fromType) const {
    switch (returnSceneType) {
    case SceneType::Chapter:
    case SceneType::Power:
    case SceneType::Pet:
    case SceneType::Character:
        return returnSceneType;
    case SceneType::CoinShop:
        // Only the achievement scene goes back to a shop; a shop opened from the other shop
        // goes back to the title.
        return fromType == SceneType::Achieve ? SceneType::CoinShop : SceneType::Main;
    // With Achieve stored, a shop leads back to the achievement scene, whose own back button then
    // leads to the title instead of to itself.
    case SceneType::Achieve:
        return fromType == SceneType::CoinShop || fromType == SceneType::StarShop ? SceneType::Achieve
                                                                                  : SceneType::Main;
    // Main, Game and StarShop end here, so the achievement scene opened from the star shop also
    // goes back to the title.
    default:
        return SceneType::Main;
    }
}
