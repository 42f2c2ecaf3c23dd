// Add-on menus (addon_menus.h). Xerces-C parses each file into a DOM
// document with every outside resource shut off: no external DTD, an
// entity resolver that answers every outside entity with nothing, and a
// security manager that bounds entity expansion. The library reports some
// failures only by throwing; those are caught at the parse and said like a
// parse error.
#include "services/addon_menus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/program_runner.h"
#include "services/program_start.h"
#include "services/registry_values.h"
#include "sys/codepage.h"
#include "sys/paths.h"
#include "win/menus.h"
#include "win/painting.h"
#include "windows/menu_bar.h"

namespace {

namespace xml = xercesc;

constexpr std::int16_t kFolderItem = 4;
constexpr std::int16_t kPatternItem = 5;
constexpr std::int16_t kTitleItem = 7;
constexpr std::int16_t kCommandKeyItem = 8;
constexpr std::int16_t kUnreadableItem = 10;
constexpr std::int16_t kNothingToRunItem = 12;
constexpr std::int16_t kTitleAttributeItem = 13;
constexpr std::int16_t kAcceleratorAttributeItem = 14;
constexpr std::int16_t kCommandAttributeItem = 15;
constexpr std::int16_t kMenuElementItem = 16;
constexpr std::int16_t kItemElementItem = 17;
constexpr std::int16_t kSeparatorElementItem = 18;
constexpr std::int16_t kRootElementItem = 20;
constexpr std::int16_t kParseFailedItem = 22;
constexpr std::int16_t kMenuFullItem = 23;
constexpr std::int32_t kFirstCommand = 20100;
constexpr std::uintmax_t kLargestFile = 1 << 20;
constexpr XMLSize_t kEntityExpansionLimit = 100;

int gRuntimeUsers = 0;
std::unique_ptr<AddOnMenuSet> gAddOnMenus;

std::string Text(std::int16_t item) { return GetIndString(kAddOnTexts, item).c_str(); }

// A library text as the program's Windows-1252.
std::string ProgramText(const XMLCh* text) {
  if (text == nullptr) return "";
  xml::TranscodeToStr utf8(text, "UTF-8");
  return sys::AnsiFromUtf8(reinterpret_cast<const char*>(utf8.str()));
}

std::string NameOf(const xml::DOMNode* node) { return ProgramText(node->getNodeName()); }

std::string Attribute(const xml::DOMElement* element, std::int16_t item) {
  xml::TranscodeFromStr name(reinterpret_cast<const XMLByte*>(Text(item).c_str()), Text(item).size(), "UTF-8");
  return ProgramText(element->getAttribute(name.str()));
}

// Every outside entity and DTD reads as nothing.
class NoOutsideEntities : public xml::EntityResolver {
 public:
  xml::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
    static const XMLByte kNothing[1] = {0};
    return new xml::MemBufInputSource(kNothing, 0, "outside entity", false);
  }
};

// Keeps the first error's text.
class FirstError : public xml::ErrorHandler {
 public:
  void warning(const xml::SAXParseException&) override {}
  void error(const xml::SAXParseException& e) override { Keep(e); }
  void fatalError(const xml::SAXParseException& e) override { Keep(e); }
  void resetErrors() override { message.clear(); }
  std::string message;

 private:
  void Keep(const xml::SAXParseException& e) {
    if (message.empty()) message = ProgramText(e.getMessage()) + " (line " + std::to_string(e.getLineNumber()) + ")";
  }
};

// Whether a command name can stand in a settings key: not empty and no
// separator that would reach another key.
bool IsPlainCommandName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/") == std::string::npos;
}

// Whether the text names an existing program by an absolute path.
bool IsRunnableProgram(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  const std::string native = sys::NativePath(path.c_str());
  struct stat st {};
  return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(native.c_str(), X_OK) == 0;
}

std::string UserSettingsFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return (config != nullptr && *config != 0 ? std::string(config) : std::string(home != nullptr ? home : "") + "/.config") +
         "/zorv/";
}

}  // namespace

struct AddOnMenuSet::Parsed {
  NoOutsideEntities resolver;
  FirstError errors;
  xml::SecurityManager security;
  xml::XercesDOMParser parser;
  xml::DOMDocument* document = nullptr;
};

bool XmlRuntime_Acquire() {
  if (gRuntimeUsers > 0) {
    ++gRuntimeUsers;
    return true;
  }
  try {
    xml::XMLPlatformUtils::Initialize();
  } catch (const xml::XMLException& e) {
    AlertListStringParams(kAddOnTexts, kParseFailedItem, ProgramText(e.getMessage()).c_str(), "", "", "");
    return false;
  }
  ++gRuntimeUsers;
  return true;
}

void XmlRuntime_Release() {
  if (gRuntimeUsers > 0 && --gRuntimeUsers == 0) xml::XMLPlatformUtils::Terminate();
}

AddOnMenuSet::AddOnMenuSet() = default;

// The XML library is started for the set's first file, not with the set:
// without add-on files (the usual start) it is never started, which took a
// good part of the start-up before the sign-on window could show.
bool AddOnMenuSet::HasRuntime() {
  if (!runtimeTried_) {
    runtimeTried_ = true;
    runtime_ = XmlRuntime_Acquire();
  }
  return runtime_;
}

AddOnMenuSet::~AddOnMenuSet() {
  parsed_.reset();
  if (runtime_) XmlRuntime_Release();
}

void AddOnMenuSet::Configure(std::int32_t menuNumber, const std::string& title, char letter, win::HMENU menuBar) {
  menuNumber_ = menuNumber;
  title_ = title;
  letter_ = letter;
  menuBar_ = menuBar;
}

void AddOnMenuSet::LoadAddOnMenuFiles(const std::string& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = sys::AnsiFromUtf8(entry.path().filename().c_str());
    if (entry.is_regular_file(error) && sys::MatchesWildcard(name.c_str(), Text(kPatternItem).c_str())) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    if (XmlFile_Parse(file.string())) Build();
  }
}

bool AddOnMenuSet::XmlFile_Parse(const std::string& path) {
  parsed_.reset();
  fileName_ = sys::AnsiFromUtf8(std::filesystem::path(path).filename().c_str());
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::string failure = !HasRuntime() || error || size > kLargestFile ? Text(kUnreadableItem) : "";
  if (failure.empty()) {
    auto parsed = std::make_unique<Parsed>();
    parsed->security.setEntityExpansionLimit(kEntityExpansionLimit);
    xml::XercesDOMParser& parser = parsed->parser;
    parser.setValidationScheme(xml::XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    parser.setCreateEntityReferenceNodes(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setEntityResolver(&parsed->resolver);
    parser.setErrorHandler(&parsed->errors);
    parser.setSecurityManager(&parsed->security);
    try {
      parser.parse(path.c_str());
    } catch (const xml::XMLException& e) {
      failure = ProgramText(e.getMessage());
    } catch (const xml::DOMException& e) {
      failure = ProgramText(e.getMessage());
    } catch (const xml::SAXParseException& e) {
      failure = ProgramText(e.getMessage());
    } catch (const xml::OutOfMemoryException&) {
      failure = Text(kUnreadableItem);
    }
    if (failure.empty()) failure = parsed->errors.message;
    if (failure.empty() && parser.getErrorCount() > 0) failure = Text(kUnreadableItem);
    parsed->document = parser.getDocument();
    if (failure.empty()) parsed_ = std::move(parsed);
  }
  if (!failure.empty()) {
    const std::string shown = fileName_ + ": " + failure;
    AlertListStringParams(kAddOnTexts, kParseFailedItem, shown.c_str(), "", "", "");
    return false;
  }
  return true;
}

bool AddOnMenuSet::Build() {
  if (menuNumber_ == 0) return false;
  full_ = false;
  const xml::DOMDocument* document = parsed_ != nullptr ? parsed_->document : nullptr;
  const xml::DOMElement* root = document != nullptr ? document->getDocumentElement() : nullptr;
  if (root == nullptr || NameOf(root) != Text(kRootElementItem)) return true;
  if (addOnMenu_ == nullptr) CreateAddOnMenu();
  if (addOnMenu_ == nullptr) return true;
  xml::TranscodeFromStr menuName(reinterpret_cast<const XMLByte*>(Text(kMenuElementItem).c_str()),
                                 Text(kMenuElementItem).size(), "UTF-8");
  const xml::DOMNodeList* menus = document->getElementsByTagName(menuName.str());
  if (menus != nullptr && menus->getLength() > 0) AddNodes(menus->item(0), addOnMenu_);
  return true;
}

std::string AddOnMenuSet::CommandOf(std::int32_t item) const {
  for (const auto& [n, name] : commands_) {
    if (n == item) return name;
  }
  return "";
}

bool AddOnMenuSet::XmlLink_Open(std::int32_t menu, std::int32_t item) {
  if (menu != menuNumber_ || menuNumber_ == 0) return false;
  const std::string name = CommandOf(item);
  bool started = false;
  if (IsPlainCommandName(name)) {
    const std::string key = Text(kCommandKeyItem) + name;
    const std::string program = ReadRegistryString(sys::HKEY_LOCAL_MACHINE, key.c_str(), "");
    if (IsRunnableProgram(program)) {
      ProgramRunner runner(FileSpec_FromPath(program.c_str()));
      started = RunProgramAndWait(runner, false, false) != 0;
    }
  }
  if (!started) AlertListStringParams(kAddOnTexts, kNothingToRunItem, name.c_str(), "", "", "");
  return started;
}

bool AddOnMenuSet::TakeItemNumber(std::int32_t* n) {
  if (full_) return false;
  if (nextItem_ > kAddOnLastItem) {
    full_ = true;
    AlertListStringParams(kAddOnTexts, kMenuFullItem, fileName_.c_str(), "", "", "");
    return false;
  }
  *n = nextItem_++;
  return true;
}

// The title shown: a literal "&" doubled, "&" put before the first
// occurrence of the letter. An item's letter is also its Ctrl shortcut; a
// menu's only marks its title, since a menu has no command to run.
std::string AddOnMenuSet::MakeTitle(const Title& title, std::int32_t n, bool isItem) {
  if (isItem && title.letter != 0) {
    const auto key = static_cast<win::WORD>(std::toupper(static_cast<unsigned char>(title.letter)));
    const auto command = static_cast<win::WORD>(kFirstCommand + 100 * menuNumber_ + n);
    AddAccelerator(&ProgramAccelerators, win::FVIRTKEY | win::FCONTROL, key, command);
  }
  const std::size_t mark = title.letter != 0 ? title.text.find(title.letter) : std::string::npos;
  std::string shown;
  for (std::size_t i = 0; i < title.text.size(); ++i) {
    if (i == mark) shown += '&';
    shown += title.text[i];
    if (title.text[i] == '&') shown += '&';
  }
  return shown;
}

void AddOnMenuSet::CreateAddOnMenu() {
  std::int32_t n = 0;
  if (menuBar_ == nullptr || !TakeItemNumber(&n)) return;
  addOnMenu_ = win::CreatePopupMenu();
  const std::string title = MakeTitle({title_, letter_}, n, false);
  win::AppendMenu(menuBar_, win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(addOnMenu_), title.c_str());
  if (MenuHandles.size() <= static_cast<std::size_t>(menuNumber_)) MenuHandles.resize(menuNumber_ + 1, nullptr);
  MenuHandles[menuNumber_] = addOnMenu_;
}

void AddOnMenuSet::AddNodes(const void* first, win::HMENU parent) {
  const std::string menuName = Text(kMenuElementItem);
  const std::string itemName = Text(kItemElementItem);
  const std::string separatorName = Text(kSeparatorElementItem);
  for (auto node = static_cast<const xml::DOMNode*>(first); node != nullptr && !full_; node = node->getNextSibling()) {
    if (node->getNodeType() != xml::DOMNode::ELEMENT_NODE) continue;
    const auto* element = static_cast<const xml::DOMElement*>(node);
    const std::string name = NameOf(element);
    if (name == separatorName) {
      win::AppendMenu(parent, win::MF_SEPARATOR, 0, nullptr);
      continue;
    }
    if (name != menuName && name != itemName) return;  // an unknown element ends its level
    std::int32_t n = 0;
    if (!TakeItemNumber(&n)) return;
    const std::string accelerator = Attribute(element, kAcceleratorAttributeItem);
    const Title title{Attribute(element, kTitleAttributeItem), accelerator.empty() ? '\0' : accelerator[0]};
    const bool isItem = name == itemName;
    const std::string shown = MakeTitle(title, n, isItem);
    if (isItem) {
      win::AppendMenu(parent, win::MF_STRING, static_cast<win::UINT_PTR>(kFirstCommand + 100 * menuNumber_ + n),
                      shown.c_str());
      const std::string command = Attribute(element, kCommandAttributeItem);
      if (!command.empty()) commands_.emplace_back(n, command);
    } else {
      win::HMENU popup = win::CreatePopupMenu();
      win::AppendMenu(parent, win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(popup), shown.c_str());
      MenuHandles.push_back(popup);
      AddNodes(element->getFirstChild(), popup);
    }
  }
}

void InstallAddOnMenus() {
  if (FrameWindow == nullptr) return;
  gAddOnMenus = std::make_unique<AddOnMenuSet>();
  const std::string title = Text(kTitleItem);
  gAddOnMenus->Configure(kAddOnMenuNumber, title, title.empty() ? '\0' : title[0], win::GetMenu(FrameWindow));
  const std::string folder = Text(kFolderItem);
  gAddOnMenus->LoadAddOnMenuFiles(sys::NativePath((sys::GetModuleFolder() + folder).c_str()));
  gAddOnMenus->LoadAddOnMenuFiles(UserSettingsFolder() + sys::NativePath(folder.c_str()));
  win::DrawMenuBar(FrameWindow);
}

bool OpenAddOnCommand(std::int32_t menu, std::int32_t item) {
  return gAddOnMenus != nullptr && gAddOnMenus->XmlLink_Open(menu, item);
}

void RemoveAddOnMenus() { gAddOnMenus.reset(); }
