#pragma once
// `vantorel --check`: loads every JSON file under the resource roots as the game would (data
// assets and prefabs with their references and overrides, scenes built whole), then runs the
// game's rules over what loaded. Every problem the loaders report is one line
// "<file>: <json path>: <problem>"; a rule's doubts are "<file>: <json path>: warning: <what>".
//
//   ResourceCheck check;                  // collects log lines from here on
//   check.addRule([](ResourceCheck& c) { for (auto& [file, weapon] : c.loadedOf<Weapon>()) ...; });
//   return check.run(world, std::cout);  // the lines, a summary; 0 when no problem
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

class Object;
class World;

// A loader's line about a resource file ("<file>.json: <json path>: <problem>"), not a warning.
bool isResourceProblem(const std::string& line);
bool isResourceWarning(const std::string& line);

// A loader's line about a resource file ("<file>.json: <json path>: <problem>"), not a warning.
bool isResourceProblem(const std::string& line);
bool isResourceWarning(const std::string& line);

class ResourceCheck {
  public:
    using Rule = std::function<void(ResourceCheck&)>;

    void addRule(Rule rule) { rules_.push_back(std::move(rule)); }

    // Loads, runs the rules, writes the problem and warning lines and one summary line to
    // `out`; 0 when no problem was found (warnings alone pass), 1 otherwise.
    int run(World& world, std::ostream& out);

    struct Loaded {
        std::string resourcePath;  // "Levels/Level_1"
        std::string file;          // the file it came from, as the loaders name it
        Object* object = nullptr;  // the data asset or the prefab's template
    };
    const std::vector<Loaded>& loaded() const { return loaded_; }
    template <class T>
    std::vector<std::pair<const Loaded*, T*>> loadedOf() const {
        std::vector<std::pair<const Loaded*, T*>> out;
        for (const Loaded& l : loaded_)
            if (auto* t = dynamic_cast<T*>(l.object)) out.emplace_back(&l, t);
        return out;
    }
    World& world() { return *world_; }

  private:
    void loadFile(const std::string& resourcePath);

    LogCapture capture_;
    World* world_ = nullptr;
    std::vector<Rule> rules_;
    std::vector<Loaded> loaded_;
};

}  // namespace platform
