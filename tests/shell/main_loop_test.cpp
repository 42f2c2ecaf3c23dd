// The main loop lets go of the cached currency objects at the end of every
// pass, the pass that takes the quit message too: a message handled in one
// pass never finds the objects an earlier pass cached.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/quit_flag.h"
#include "objects/currency_cache.h"
#include "objects/objects_fixture.h"
#include "win/headless.h"
#include "win/messages.h"
#include "win/window.h"

namespace datatest {
namespace {

constexpr win::UINT kCacheCurrency = win::WM_USER + 1;
constexpr win::UINT kCountCache = win::WM_USER + 2;

std::vector<std::int32_t> cachedWhenAsked;

win::LRESULT CacheProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == kCacheCurrency) {
    GetLocalCurrencyObject();
    cachedWhenAsked.push_back(CurrencyCacheSize());
    return 0;
  }
  if (message == kCountCache) {
    cachedWhenAsked.push_back(CurrencyCacheSize());
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

class MainLoopTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    QuitFlag = 0;
    cachedWhenAsked.clear();
  }
  void TearDown() override {
    FlushCurrencyCache();
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
};

TEST_F(MainLoopTest, EachPassLetsGoOfTheCurrenciesItCached) {
  win::WNDCLASS cls{0, CacheProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "CurrencyCacheProbe"};
  win::RegisterClass(&cls);
  win::HWND probe = win::CreateWindow("CurrencyCacheProbe", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(probe, nullptr);
  win::PostMessage(probe, kCacheCurrency, 0, 0);
  win::PostMessage(probe, kCountCache, 0, 0);
  win::PostMessage(probe, kCacheCurrency, 0, 0);
  win::PostQuitMessage(0);
  EXPECT_EQ(RunMainLoop(), 0);
  EXPECT_EQ(cachedWhenAsked, (std::vector<std::int32_t>{1, 0, 1}));
  EXPECT_EQ(CurrencyCacheSize(), 0) << "the pass that took the quit message";
  win::DestroyWindow(probe);
}

}  // namespace
}  // namespace datatest
