#pragma once
// The first-run profile: a name, a portrait, a flag, then an information page.
// Only closing that page marks the profile as made, so a run that ends
// earlier starts the steps again at the next start.
#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class CreatePlayerProfile : public Behaviour {
public:
    Ref<GameObject> playerName;  // carries the name's input field
    Ref<GameObject> pANEL;
    Ref<GameObject> mainPanel;
    Ref<GameObject> NamePanel;
    Ref<GameObject> picturesPanel;
    Ref<GameObject> flagsPanel;
    Ref<GameObject> InfoPanle;
    Ref<GameObject> ErrorPanel;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);

    void setPlayerName();
    void SubmitName(const std::string& text);
    void setPlayerPicture(int index);
    void setflagPIcture(int index);
    void closeProflePanel();

private:
    Routine ShowNameError();
};

}  // namespace cb
