// Writes the demo scene's picture, every kind of interface element on a test panel: demo_screenshot OUT.png
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/tween/TweenModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRect.h"

#include <cstdio>

namespace bramble {

namespace {

// Makes a new material on each call, so recolouring one shape's material later leaves the other
// shapes as they are.
MaterialRef lit(Color c) {
    auto m = std::make_shared<Material>("Lit");
    m->setColor(c);
    return m;
}

// Takes a finished rotation, so the caller converts degrees to radians. The default is the
// identity: GLM's four-number constructor takes w first.
SceneObject* shape(World& w, const char* mesh, glm::vec3 pos, glm::vec3 scale, Color c,
                   glm::quat rot = glm::quat(1, 0, 0, 0)) {
    SceneObject* o = w.createObject(mesh);
    o->setLocalPosition(pos);
    o->setLocalScale(scale);
    o->setLocalRotation(rot);
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(mesh);
    r->setSharedMaterial(lit(c));
    return o;
}

// Both anchors get the same point, so the rect keeps the given size instead of stretching with its
// parent. pos leads from that anchor to the rect's own pivot, with y upwards: an element anchored
// at the top (y = 1) needs a negative y to come down into view.
UiRect* uiRect(SceneObject* o, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
               glm::vec2 pivot = glm::vec2(0.5f)) {
    auto* r = o->addComponent<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->size = size;
    r->anchoredPosition = pos;
    r->pivot = pivot;
    return r;
}

// The rect keeps uiRect's centred pivot, so pos places the middle of the text's box, not its
// corner. The label is returned for the caller to set alignment and effects, which differ from
// text to text.
TextLabel* label(World& w, SceneObject* parent, const std::string& text, float size, glm::vec2 anchor,
                 glm::vec2 rectSize, glm::vec2 pos, bool bold) {
    SceneObject* o = w.createObject("Label", parent);
    uiRect(o, anchor, rectSize, pos);
    auto* t = o->addComponent<TextLabel>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    return t;
}

void buildScene(World& w) {
    SceneObject* cam = w.createObject("Camera");
    cam->tag = "MainCamera";
    cam->setLocalPosition({0, 2.4f, -2.5f});
    // The view drops 2.2 over a distance of 9, about 14 degrees downwards.
    cam->lookAt({0, 0.2f, 6.5f});
    cam->addComponent<Camera>();

    SceneObject* sun = w.createObject("Sun");
    sun->setLocalRotation(glm::quat(glm::radians(glm::vec3(50, 35, 0))));
    sun->addComponent<DirectionalLight>();
    w.createObject("Environment")->addComponent<Environment>();

    // Heights follow from each mesh's scale. The standing boxes and the sphere have y at half
    // their y scale (the wall 4 high sits at 2), the capsule and the cylinder at the full y scale
    // (0.9 and 0.75), and the cone at 0. Resizing a shape means working out its y again.
    shape(w, "Plane", {0, 0, 8}, {2, 1, 2}, {0.9f, 0.78f, 0.58f});                   // sand floor
    shape(w, "Box", {0, 2, 14}, {12, 4, 0.6f}, {0.72f, 0.75f, 0.8f});                // stone back wall
    shape(w, "Box", {0, 4.05f, 13.9f}, {12.1f, 0.2f, 0.75f}, {0.5f, 0.52f, 0.58f});  // its darker trim
    shape(w, "Box", {-3.8f, 1.5f, 8}, {0.6f, 3, 12}, {0.87f, 0.58f, 0.48f});         // terracotta side wall
    shape(w, "Box", {-3.8f, 3.05f, 8}, {0.75f, 0.15f, 12.1f}, {0.6f, 0.38f, 0.32f}); // its darker trim
    shape(w, "Box", {1.7f, 0.5f, 5.5f}, {1, 1, 1}, {0.55f, 0.84f, 0.7f},
          glm::quat(glm::radians(glm::vec3(0, 25, 0)))); // mint crate
    shape(w, "Sphere", {-1.3f, 0.6f, 4}, glm::vec3(1.2f), {0.98f, 0.6f, 0.28f});
    shape(w, "Capsule", {0.1f, 0.9f, 7.5f}, {0.7f, 0.9f, 0.7f}, {0.48f, 0.58f, 0.85f});
    shape(w, "Cone", {2.9f, 0, 10.5f}, {1.4f, 2.2f, 1.4f}, {0.4f, 0.75f, 0.32f});
    shape(w, "Cylinder", {-2.2f, 0.75f, 9.5f}, {0.8f, 0.75f, 0.8f}, {0.95f, 0.82f, 0.4f});
}

void buildInterface(World& w) {
    SceneObject* canvas = w.createObject("Canvas");
    canvas->addComponent<Canvas>();

    // The cash counter at the top: a coin and a number.
    SceneObject* cash = w.createObject("Cash", canvas);
    // The pivot is the top edge, so the counter covers 90 to 200 units below the top of the
    // canvas.
    uiRect(cash, {0.5f, 1}, {360, 110}, {0, -90}, {0.5f, 1});
    auto* cashBack = cash->addComponent<Image>();
    cashBack->picture = "rounded";
    cashBack->type = Image::Type::Sliced;
    cashBack->borderScale = 1.2f;
    cashBack->color = Color(0, 0, 0, 0.35f);
    SceneObject* coin = w.createObject("Coin", cash);
    // Measured from the counter's left edge, the coin covers 20 to 100. The number's box is
    // centred at 180 + 40 = 220 and is 220 wide, so it covers 110 to 330 and leaves a gap of 10.
    uiRect(coin, {0, 0.5f}, {80, 80}, {60, 0});
    auto* coinImage = coin->addComponent<Image>();
    coinImage->picture = "circle";
    coinImage->color = Color(1.0f, 0.8f, 0.2f);
    TextLabel* cashText = label(w, cash, "1 250", 64, {0.5f, 0.5f}, {220, 100}, {40, 0}, true);
    cashText->alignment = TextLabel::HAlign::Left;
    cashText->effect = TextLabel::Effect::Outline;

    // The level progress: a radial fill next to the level tab.
    SceneObject* level = w.createObject("Level", canvas);
    // A rect without size serves as a common origin 250 below the top: moving it moves the text
    // and the bar together. The text's box covers 210 to 290, just under the counter's end at 200,
    // and the bar covers 306 to 334.
    uiRect(level, {0.5f, 1}, {0, 0}, {0, -250});
    TextLabel* levelText = label(w, level, "LEVEL 3", 56, {0.5f, 0.5f}, {500, 80}, {0, 0}, true);
    levelText->effect = TextLabel::Effect::Shadow;
    SceneObject* bar = w.createObject("Bar", level);
    uiRect(bar, {0.5f, 0.5f}, {520, 28}, {0, -70});
    auto* barBack = bar->addComponent<Image>();
    barBack->picture = "rounded";
    barBack->type = Image::Type::Sliced;
    barBack->borderScale = 0.3f;
    barBack->color = Color(0, 0, 0, 0.3f);
    SceneObject* fill = w.createObject("Fill", bar);
    // The fill spans the whole bar, and fillAmount alone sets how much of it shows, so the rect
    // needs no resizing for another value.
    fill->addComponent<UiRect>()->stretchToParent();
    auto* fillImage = fill->addComponent<Image>();
    fillImage->type = Image::Type::Filled;
    fillImage->fillAmount = 0.62f;
    fillImage->color = Color(0.45f, 0.85f, 0.35f);

    // The panel: a soft shadow, a white rounded card, a title, a line of text and a button.
    SceneObject* panel = w.createObject("Panel", canvas);
    // Standing on its bottom edge, the panel covers 110 to 770 above the bottom of the canvas. Its
    // children are made from back to front: shadow, card, texts, button. Made after the texts, the
    // card would cover them.
    uiRect(panel, {0.5f, 0}, {900, 660}, {0, 110}, {0.5f, 0});
    panel->addComponent<FadeGroup>()->alpha = 0.97f;
    SceneObject* shadow = w.createObject("Shadow", panel);
    UiRect* shadowRect = shadow->addComponent<UiRect>();
    shadowRect->stretchToParent();
    // Set after stretchToParent, so that these values are the ones that stay. The shadow and the
    // card stretch over the same panel; without the extra size and the shift of 22 down, the card
    // would hide the shadow.
    shadowRect->size = {100, 100};
    shadowRect->anchoredPosition = {0, -22};
    auto* shadowImage = shadow->addComponent<Image>();
    shadowImage->picture = "roundedShadow";
    shadowImage->type = Image::Type::Sliced;
    shadowImage->color = Color(0.1f, 0.12f, 0.2f, 0.55f);
    shadowImage->borderScale = 1.6f;
    shadowImage->raycastTarget = false;
    SceneObject* card = w.createObject("Card", panel);
    card->addComponent<UiRect>()->stretchToParent();
    auto* cardImage = card->addComponent<Image>();
    cardImage->picture = "rounded";
    cardImage->type = Image::Type::Sliced;
    cardImage->borderScale = 1.4f;
    cardImage->color = Color(0.36f, 0.55f, 0.82f);

    // Counted from the panel's bottom edge, 660 being its top, the title's box covers 480 to 620,
    // the body's 295 to 455 and the button 45 to 215. Check these ranges against each other when
    // changing a size or a position.
    TextLabel* title = label(w, panel, "STAGE CLEAR!", 100, {0.5f, 1}, {840, 140}, {0, -110}, true);
    title->effect = TextLabel::Effect::Outline;
    title->effectWidth = 6;
    title->effectColor = Color(0.1f, 0.15f, 0.35f, 0.7f);
    TextLabel* body = label(w, panel, "Every seed grows a vine.\nCover the walls, stop the walkers!", 48,
                            {0.5f, 0.5f}, {820, 160}, {0, 45}, false);
    body->effect = TextLabel::Effect::Shadow;
    body->effectColor = Color(0.05f, 0.1f, 0.25f, 0.5f);
    body->effectDistance = {2, -4};

    SceneObject* button = w.createObject("Continue", panel);
    uiRect(button, {0.5f, 0}, {520, 170}, {0, 130});
    auto* buttonImage = button->addComponent<Image>();
    buttonImage->picture = "rounded";
    buttonImage->type = Image::Type::Sliced;
    buttonImage->borderScale = 1.3f;
    buttonImage->color = Color(0.99f, 0.72f, 0.18f);
    button->addComponent<Button>();
    // Being a child of the button, the text moves with it; its box stays 10 units inside the
    // button at each side.
    TextLabel* buttonText = label(w, button, "CONTINUE", 76, {0.5f, 0.5f}, {500, 150}, {0, 4}, true);
    buttonText->effect = TextLabel::Effect::Outline;
    buttonText->effectColor = Color(0.55f, 0.3f, 0.0f, 0.75f);
}

// Builds the demo scene (a floor, walls and a few lit shapes with shadows under an interface panel
// with text and a button), draws one frame offscreen and writes it to a PNG. False with a reason
// when no GL context could be made or the file couldn't be written.
bool writeDemoScreenshot(const std::string& path, std::string& error) {
    PlatformOptions options;
    options.graphics = true;
    options.headless = true;
    // The same 9:16 shape as the 1080 by 1920 layout that the start screen test measures in. At
    // that scale of two thirds, the panel's 900 units take 600 of the 720 pixels.
    options.width = 720;
    options.height = 1280;
    World world;
    installTween(world, options);
    installRender(world, options);
    installUi(world, options);
    auto* graphics = world.system<GraphicsSystem>();
    // Checked before anything is built, so a machine that can't draw fails early. The graphics
    // system's own reason is added only when that system exists to be asked.
    if (!graphics || !graphics->context()) {
        error = "no graphics context" + (graphics ? ": " + graphics->error() : std::string());
        return false;
    }
    buildScene(world);
    buildInterface(world);
    world.steps(3); // starts, a settled frame, shadows
    if (!graphics->screenshot(path)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

} // namespace
} // namespace bramble

int main(int argc, char** argv) {
    // Exactly one argument is accepted. A wrong call exits with 2 and a failed picture with 1, so
    // a script can tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_screenshot OUT.png\n");
        return 2;
    }
    std::string path = argv[1];
    std::string error;
    if (!bramble::writeDemoScreenshot(path, error)) {
        std::fprintf(stderr, "demo_screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
