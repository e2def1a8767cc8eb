// The renderer module found and opened: beside the program (the build's own programs), where
// an installed program keeps its modules, else in the build's folder (its test programs live
// in folders of their own). A module that is found but will not load is reported as it is:
// no other copy, perhaps of another build, is tried after it.
#include "platform/printers/preview_renderer.h"
#include "platform/testing.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

namespace {

std::string& ModuleOverride() {
    static std::string path;
    return path;
}

/// One reference to a loaded module, given back when it goes. The module itself stays
/// (RTLD_NODELETE): the PDF engine and Qt keep process-wide state that points into it.
class ModuleReference {
public:
    explicit ModuleReference(void* handle) : handle_(handle) {}
    ~ModuleReference() { dlclose(handle_); }
    ModuleReference(const ModuleReference&) = delete;
    ModuleReference& operator=(const ModuleReference&) = delete;

    void* Symbol(const char* name) const { return dlsym(handle_, name); }

private:
    void* handle_;
};

/// A renderer made by the module, holding the module while it lives.
class ModuleRenderer final : public detail::PreviewRenderer {
public:
    ModuleRenderer(std::unique_ptr<ModuleReference> module, std::unique_ptr<PreviewRenderer> inner)
        : module_(std::move(module)), inner_(std::move(inner)) {}

    int Count() const override { return inner_->Count(); }
    QSizeF SheetPoints(int page) const override { return inner_->SheetPoints(page); }
    QImage Render(int page, QSize pixels) override { return inner_->Render(page, pixels); }

private:
    std::unique_ptr<ModuleReference> module_;  // declared first, so it goes after the renderer
    std::unique_ptr<PreviewRenderer> inner_;
};

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

std::vector<std::string> ModuleCandidates() {
    if (!ModuleOverride().empty()) {
        return {ModuleOverride()};
    }
    std::vector<std::string> candidates;
    if (const std::string folder = ProgramFolder(); !folder.empty()) {
        candidates.push_back(folder + "/" ORB_PREVIEW_MODULE);
        candidates.push_back(folder + "/" ORB_PREVIEW_MODULE_FROM_PROGRAM "/" ORB_PREVIEW_MODULE);
    }
    candidates.emplace_back(ORB_PREVIEW_MODULE_BUILD_FOLDER "/" ORB_PREVIEW_MODULE);
    return candidates;
}

}  // namespace

void SetPreviewModuleOverride(std::string path) { ModuleOverride() = std::move(path); }

detail::PreviewRendererOpening detail::OpenPreviewRenderer(const std::string& pdf) {
    const std::vector<std::string> candidates = ModuleCandidates();
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), F_OK) != 0) {
            continue;
        }
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            const char* reason = dlerror();
            return {nullptr, "The preview renderer could not be loaded: " +
                                 std::string(reason != nullptr ? reason : candidate.c_str())};
        }
        auto module = std::make_unique<ModuleReference>(handle);
        const auto entry = reinterpret_cast<PreviewRendererEntry>(module->Symbol(PreviewRendererEntryName));
        if (entry == nullptr) {
            return {nullptr, "The preview renderer " + candidate + " has no entry " + PreviewRendererEntryName};
        }
        std::unique_ptr<PreviewRenderer> inner(entry(pdf.data(), pdf.size()));
        return {std::make_unique<ModuleRenderer>(std::move(module), std::move(inner)), {}};
    }
    std::string looked;
    for (const std::string& candidate : candidates) {
        looked += (looked.empty() ? "" : ", ") + candidate;
    }
    return {nullptr, "The preview renderer is missing; it was looked for as " + looked};
}

}  // namespace plat
