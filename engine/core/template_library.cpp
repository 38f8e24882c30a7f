/*
 * Turns template JSON into object trees that live in a storage scene, and lists their roots by
 * name. A file is parsed, or its document is taken from a process-wide store of parsed files, and
 * handed to load(), which checks the nesting, builds the tree by recursion, runs the deferred
 * functions and registers the root. An error met while building does not end the build: the
 * context records the first one, and load() then destroys the tree instead of registering it.
 */
#include "engine/core/template_library.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/text.h"

namespace rf {
namespace {

class LoadContext final : public RefContext {
 public:
  explicit LoadContext(std::string source) : source_(std::move(source)) {}

  GameObject* root = nullptr;
  std::string firstError;
  // Run by load() once the whole tree stands, so that a path to an object further on in the file
  // can be found.
  std::vector<std::function<void()>> deferred;

  // An empty path gives the root itself, since Transform::find() returns its starting point when
  // no part is left.
  GameObject* objectAt(std::string_view path, const std::string& where) override {
    Transform* t = root ? root->transform().find(path) : nullptr;
    if (!t) {
      fail(where, "no object at path '" + std::string(path) + "'");
      return nullptr;
    }
    return &t->gameObject();
  }
  ObjectId remap(ObjectId original) const override { return original; }
  // Keeps the first error only; later calls change nothing and the build goes on. An empty `where`
  // means the outermost object and is shown as "/".
  void fail(const std::string& where, const std::string& message) override {
    // Paths and messages carry the file's own keys and names: cut short and escaped.
    if (firstError.empty())
      firstError = source_ + ": " + echoable(where.empty() ? "/" : where, 200) + ": " + echoable(message, 200);
  }
  void later(std::function<void()> fn) override { deferred.push_back(std::move(fn)); }

 private:
  std::string source_;
};

// `where` is the JSON pointer of this object, empty for the outermost one. Members come in key
// order, as nlohmann::json sorts them, so the "children" are built before this object's own
// "components".
void buildObject(Scene& scene, const ComponentRegistry& registry, const nlohmann::json& j, Transform* parent,
                 LoadContext& ctx, const std::string& where, GameObject** out) {
  if (!j.is_object()) {
    ctx.fail(where, "expected an object");
    return;
  }
  std::string name;
  if (auto it = j.find("name"); it != j.end() && it->is_string())
    name = it->get<std::string>();
  else
    ctx.fail(where + "/name", "every object needs a name");
  // Created before the other members are read, because they are written straight into it. This
  // happens without a name too; the recorded error then makes load() destroy the tree.
  GameObject& obj = scene.createObject(name, parent);
  if (out) *out = &obj;
  if (!ctx.root) ctx.root = &obj;

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    std::string at = where + "/" + key;
    if (key == "name") continue;
    if (key == "tag") {
      std::string t;
      fielddetail::readString(t, v, ctx, at);
      obj.setTag(t);
    } else if (key == "layer") {
      // Checked as a 64-bit value before the cast: 4294967299 is out of range here, while a 32-bit
      // int would turn it into 3.
      long long l = 0;
      fielddetail::readInt64(l, v, ctx, at);
      if (l < 0 || l > 31)
        ctx.fail(at, "layer must be 0 to 31");
      else
        obj.setLayer(static_cast<int>(l));
    } else if (key == "active") {
      bool a = true;
      fielddetail::readBool(a, v, ctx, at);
      obj.setActive(a);
    } else if (key == "position") {
      Vec3 p;
      fielddetail::readVec3(p, v, ctx, at);
      obj.transform().setLocalPosition(p);
    } else if (key == "rotation") {
      double r = 0;
      fielddetail::readDouble(r, v, ctx, at);
      obj.transform().setLocalRotation(static_cast<float>(r));
    } else if (key == "scale") {
      Vec3 s{1, 1, 1};
      // One number scales evenly, so 2 gives {2, 2, 2}. An array of two, such as [2, 3], leaves
      // the depth unscaled with z at 1.
      if (v.is_number()) {
        float f = v.get<float>();
        s = {f, f, f};
      } else {
        fielddetail::readVec3(s, v, ctx, at);
        if (v.is_array() && v.size() == 2) s.z = 1;
      }
      obj.transform().setLocalScale(s);
    } else if (key == "components") {
      fielddetail::forEachElement(v, ctx, at, [&](size_t, const nlohmann::json& cj, const std::string& cw) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          ctx.fail(cw, "a component needs a \"type\"");
          return;
        }
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = registry.find(typeName);
        if (!type) {
          ctx.fail(cw + "/type", "unknown component type '" + typeName + "'");
          return;
        }
        Component& c = obj.addComponent(type->create());
        // A copy, since the document is const and the keys handled here must go: readFields()
        // should see only the fields that belong to the component type.
        nlohmann::json fields = cj;
        fields.erase("type");
        if (fields.contains("enabled")) {
          bool e = true;
          fielddetail::readBool(e, fields["enabled"], ctx, cw + "/enabled");
          c.setEnabled(e);
          fields.erase("enabled");
        }
        readFields(&c, *type->fields, fields, ctx, cw);
      });
    } else if (key == "children") {
      fielddetail::forEachElement(v, ctx, at, [&](size_t, const nlohmann::json& cj, const std::string& cw) {
        buildObject(scene, registry, cj, &obj.transform(), ctx, cw, nullptr);
      });
    } else {
      ctx.fail(at, "unknown member");
    }
  }
}

/// How deep arrays and objects nest, counted without recursion so a hostile file cannot
/// exhaust the stack; stops counting once past `limit`.
size_t nestingDepth(const nlohmann::json& j, size_t limit) {
  // Each array or object counts as one level and a plain value as none, so {"children": [{}]} has
  // depth 3. A child object lies two levels below its parent: with a limit of 64, the 31st
  // generation of children sits at depth 63 and the next one is too deep.
  std::vector<std::pair<const nlohmann::json*, size_t>> todo{{&j, 1}};
  size_t deepest = 0;
  while (!todo.empty()) {
    // Copied out rather than bound by reference, because pop_back() ends the life of that element.
    auto [v, depth] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    deepest = std::max(deepest, depth);
    if (deepest > limit) return deepest;
    for (const auto& child : *v) todo.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace

TemplateLibrary::TemplateLibrary(Engine& engine)
    : engine_(engine), storage_(std::make_unique<Scene>(engine, "templates", true)) {}

TemplateLibrary::~TemplateLibrary() = default;

namespace {

/// The parsed files shared between the libraries of one process, by path; an entry is
/// used only while the file keeps the size and write time it was parsed at.
struct ParsedFiles {
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    // Const and shared, so several libraries can build from one document, which outlives its entry
    // for as long as one of them holds it.
    std::shared_ptr<const nlohmann::json> document;
  };
  // Atomic because loadFile() reads it without taking the mutex, which guards `entries`.
  std::atomic<bool> on{false};
  std::mutex mutex;
  std::map<std::string, Entry> entries;

  static ParsedFiles& instance() {
    static ParsedFiles files;
    return files;
  }
  std::shared_ptr<const nlohmann::json> find(const std::string& path, std::uintmax_t size,
                                             std::filesystem::file_time_type written) {
    std::lock_guard lock(mutex);
    auto it = entries.find(path);
    if (it == entries.end() || it->second.size != size || it->second.written != written) return nullptr;
    return it->second.document;
  }
  void keep(const std::string& path, std::uintmax_t size, std::filesystem::file_time_type written,
            std::shared_ptr<const nlohmann::json> document) {
    std::lock_guard lock(mutex);
    entries[path] = Entry{size, written, std::move(document)};
  }
};

}  // namespace

void TemplateLibrary::shareParsedFiles(bool on) {
  ParsedFiles& files = ParsedFiles::instance();
  files.on = on;
  if (!on) {
    std::lock_guard lock(files.mutex);
    files.entries.clear();
  }
}

// `document` is filled whenever the JSON could be parsed, even if load() refused the template; it
// is left alone when the file cannot be opened or parsed.
TemplateResult TemplateLibrary::loadFile(const std::filesystem::path& file, nlohmann::json* document) {
  ParsedFiles& shared = ParsedFiles::instance();
  std::error_code sizeError, timeError;
  const bool sharing = shared.on;
  // Size and time are taken before the content is read. If the file is rewritten in between, the
  // new content is kept under the old stamp, so the next lookup misses and parses again.
  const std::uintmax_t size = sharing ? std::filesystem::file_size(file, sizeError) : 0;
  const auto written = sharing ? std::filesystem::last_write_time(file, timeError) : std::filesystem::file_time_type{};
  const bool known = sharing && !sizeError && !timeError;
  if (known)
    if (std::shared_ptr<const nlohmann::json> parsed = shared.find(file.string(), size, written)) {
      TemplateResult r = load(*parsed, file.string());
      if (document) *document = *parsed;
      return r;
    }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    TemplateResult r;
    r.error = file.string() + ": cannot open";
    log::error("{}", r.error);
    return r;
  }
  // Read whole and parsed from memory: the parser's stream reading goes a character at a
  // time through the stream buffer, which made it the larger part of loading the content.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    TemplateResult r;
    r.error = file.string() + ": not valid JSON";
    log::error("{}", r.error);
    return r;
  }
  // Has to come before the moves below, which take the content out of `j`.
  TemplateResult r = load(j, file.string());
  if (known) {
    auto parsed = std::make_shared<const nlohmann::json>(std::move(j));
    if (document) *document = *parsed;
    shared.keep(file.string(), size, written, std::move(parsed));
    return r;
  }
  if (document) *document = std::move(j);
  return r;
}

TemplateResult TemplateLibrary::load(const nlohmann::json& j, const std::string& source) {
  // Building and copying follow the nesting by recursion; real templates stay far below this.
  if (nestingDepth(j, kMaxNesting) > kMaxNesting) {
    TemplateResult r;
    r.error = source + ": /: nests deeper than " + std::to_string(kMaxNesting) + " levels";
    log::error("template {}", r.error);
    return r;
  }
  LoadContext ctx(source);
  GameObject* root = nullptr;
  buildObject(*storage_, engine_.components(), j, nullptr, ctx, "", &root);
  for (auto& fn : ctx.deferred) fn();
  TemplateResult r;
  if (!ctx.firstError.empty()) {
    r.error = ctx.firstError;
    log::error("template {}", r.error);
    // `root` is null only when `j` is not an object, as buildObject() then returns before creating
    // anything.
    if (root) {
      storage_->destroy(*root);
      storage_->flushDestroys();
    }
    return r;
  }
  if (find(root->name())) log::info("template '{}' from {} replaces an earlier one", root->name(), source);
  // Only the list entry goes; the earlier objects are not destroyed here and stay in storage_.
  // With the old entry removed, find() meets one root of this name.
  std::erase_if(roots_, [&](GameObject* g) { return g->name() == root->name(); });
  roots_.push_back(root);
  r.root = root;
  return r;
}

GameObject* TemplateLibrary::find(std::string_view name) const {
  for (auto* r : roots_)
    if (r->name() == name) return r;
  return nullptr;
}

}  // namespace rf
