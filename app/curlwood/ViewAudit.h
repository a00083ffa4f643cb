// --audit-view: watches every segment and terrain piece the level streams in
// or hides, and checks each against what the camera really sees in the frame
// it happens: a piece that appears must be placed outside the view, and a
// piece that goes must be wholly outside it. Only what happens while the
// level is on screen counts (not behind the loading form or the black mask
// of a reload). Each piece that fails is named in the log; at the end one
// line sums up ("view audit: 40 shown, 31 hidden, 0 in view").
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"

#include <string>
#include <vector>

namespace curlwood {

class ViewAudit : public engine::EngineModule {
public:
    ViewAudit();
    ~ViewAudit() override;

    /// Checks what changed this frame against the camera as it is drawn.
    void Render() override;
    void Shutdown() override;

    /// The summing-up line, once; on stdout ("view audit: ...").
    void Report();

    int Shown() const { return shown_; }
    int Hidden() const { return hidden_; }
    int InView() const { return inView_; }

private:
    struct Piece {
        std::string name;
        float z = 0;
        bool shown = false;
        std::vector<engine::Bounds> boxes;  ///< world boxes of its drawn meshes, taken at the change
    };
    std::vector<Piece> pending_;
    int shown_ = 0, hidden_ = 0, inView_ = 0;
    bool reported_ = false;
};

}  // namespace curlwood
