#pragma once
// scenes.h: build indices of the three scenes.
namespace cm {

constexpr int kConsentScene = 0;
constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;

}  // namespace cm
