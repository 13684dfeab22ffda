// The peer of the scene benchmark: an Irrlicht 1.8 OpenGL program that draws the demo's own
// files the way the program's two screens do, so that both can be measured side by side.
// Run in a staged working directory (data/ beside it):
//   quorvane_peer title|scene [WIDTH HEIGHT [cull|nocull]]
// title: the turning title model, the two overlay images, the frame-rate text;
// scene: the sky box, the turning cloud box, the lit level, the two billboards, the text.
// Like the program, it filters every texture trilinearly, the overlays included (the program's
// sprites draw with the device's stage state; its font alone is unfiltered). WIDTH HEIGHT is the
// client area to draw, given as the program's own; with cull (the default) nodes are culled by
// their boxes and the level through an octree, as the program leaves out the runs of the level that
// cannot show; nocull draws everything, for a row without culling on either side.
#include "model_mesh.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

using namespace irr;

namespace {

const f32 kDegrees = 180.0f / core::PI;

bool culling = true;

// octree: a big static model culled in parts (the level), where culling is on.
scene::ISceneNode* AddModel(IrrlichtDevice* device, const char* path, bool lit,
                            bool octree = false) {
    scene::SMesh* mesh = peer::LoadModelMesh(device->getVideoDriver(), path);
    if (!mesh) {
        std::fprintf(stderr, "peer: cannot read %s\n", path);
        std::exit(1);
    }
    scene::ISceneManager* scene = device->getSceneManager();
    scene::ISceneNode* node =
        octree && culling ? scene->addOctreeSceneNode(mesh) : scene->addMeshSceneNode(mesh);
    mesh->drop();
    node->setMaterialFlag(video::EMF_LIGHTING, lit);
    node->setMaterialFlag(video::EMF_TRILINEAR_FILTER, true);
    node->setAutomaticCulling(culling ? scene::EAC_FRUSTUM_BOX : scene::EAC_OFF);
    return node;
}

video::ITexture* KeyedTexture(video::IVideoDriver* driver, const char* path) {
    video::ITexture* texture = driver->getTexture(path);
    if (!texture) {
        std::fprintf(stderr, "peer: cannot read %s\n", path);
        std::exit(1);
    }
    driver->makeColorKeyTexture(texture, video::SColor(255, 0, 0, 0));
    return texture;
}

void AddBillboard(IrrlichtDevice* device, const char* path, f32 size, core::vector3df at) {
    scene::IBillboardSceneNode* node = device->getSceneManager()->addBillboardSceneNode(
        nullptr, core::dimension2d<f32>(size, size), at);
    video::ITexture* texture = device->getVideoDriver()->getTexture(path);
    if (!texture) {
        std::fprintf(stderr, "peer: cannot read %s\n", path);
        std::exit(1);
    }
    node->setMaterialTexture(0, texture);
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    node->setMaterialFlag(video::EMF_TRILINEAR_FILTER, true);
    node->setAutomaticCulling(culling ? scene::EAC_FRUSTUM_BOX : scene::EAC_OFF);
    node->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
    node->setMaterialType(video::EMT_ONETEXTURE_BLEND);
    node->getMaterial(0).MaterialTypeParam =
        video::pack_textureBlendFunc(video::EBF_SRC_COLOR, video::EBF_ONE_MINUS_SRC_COLOR,
                                     video::EMFN_MODULATE_1X, video::EAS_TEXTURE);
}

void AddLights(scene::ISceneManager* scene) {
    scene->setAmbientLight(video::SColorf(1, 1, 1, 1));
    scene::ILightSceneNode* sun = scene->addLightSceneNode();
    video::SLight& sunLight = sun->getLightData();
    sunLight.Type = video::ELT_DIRECTIONAL;
    sunLight.DiffuseColor = video::SColorf(0.2f, 0.2f, 0.8f, 0);
    sunLight.SpecularColor = video::SColorf(1, 1, 1, 0);
    sunLight.AmbientColor = video::SColorf(0, 0, 0, 0);
    sun->setRotation(core::vector3df(1, -1, -1).getHorizontalAngle());
    scene::ILightSceneNode* fire = scene->addLightSceneNode(
        nullptr, core::vector3df(0, 2, 0), video::SColorf(1.0f, 0.6f, 0.25f, 0), 2.5f);
    video::SLight& fireLight = fire->getLightData();
    fireLight.SpecularColor = video::SColorf(1.0f, 0.5f, 0.25f, 0);
    fireLight.AmbientColor = video::SColorf(0, 0, 0, 0);
    fireLight.Attenuation = core::vector3df(1, 0, 0);
}

} // namespace

int main(int argc, char** argv) {
    const bool title = argc > 1 && std::strcmp(argv[1], "title") == 0;
    const u32 width = argc > 3 ? u32(std::atoi(argv[2])) : 800;
    const u32 height = argc > 3 ? u32(std::atoi(argv[3])) : 600;
    culling = !(argc > 4 && std::strcmp(argv[4], "nocull") == 0);
    IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2d<u32>(width, height),
                                          32, false, false, false);
    if (!device)
        return 1;
    device->setWindowCaption(L"Quorvane peer");
    device->getLogger()->setLogLevel(ELL_ERROR);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* scene = device->getSceneManager();
    // The overlays filter as the program's sprites do; the text, unfiltered, as its font does.
    driver->getMaterial2D().TextureLayer[0].BilinearFilter = false;
    driver->getMaterial2D().TextureLayer[0].TrilinearFilter = true;

    scene::ICameraSceneNode* camera =
        title ? scene->addCameraSceneNode(nullptr, core::vector3df(0, 2.5f, 5),
                                          core::vector3df(0, 1, 0))
              : scene->addCameraSceneNode(nullptr, core::vector3df(2, 2, 0),
                                          core::vector3df(2, 2, 1));
    camera->setFOV(core::PI / 4);
    camera->setAspectRatio(f32(width) / f32(height));
    camera->setNearValue(0.05f);
    camera->setFarValue(1000.0f);

    scene::ISceneNode* turning = nullptr;
    video::ITexture* overlays[2] = {};
    if (title) {
        turning = AddModel(device, "data/objects/qvn/qvn.txt", false);
        overlays[0] = KeyedTexture(driver, "data/textures/view the entry.bmp");
        overlays[1] = KeyedTexture(driver, "data/textures/escape.bmp");
    } else {
        AddModel(device, "data/objects/skybox/skybox.txt", false);
        turning = AddModel(device, "data/objects/cloud box/cloud box.txt", false);
        AddModel(device, "data/objects/level/level.txt", true, true);
        AddLights(scene);
        AddBillboard(device, "data/textures/particle.bmp", 3.0f, core::vector3df(0, 2.0f, 0));
        AddBillboard(device, "data/textures/flame.bmp", 0.3f, core::vector3df(0, 1.85f, 0));
    }
    gui::IGUIFont* font = device->getGUIEnvironment()->getBuiltInFont();
    const video::SColor clear = title ? video::SColor(255, 0, 0, 0) : video::SColor(255, 0, 0, 128);

    wchar_t text[32] = L"";
    u32 lastText = device->getTimer()->getRealTime();
    while (device->run()) {
        const u32 now = device->getTimer()->getRealTime();
        if (title)
            turning->setRotation(core::vector3df(0, f32(now) * 0.001f * kDegrees, 0));
        else
            turning->setRotation(core::vector3df(f32(now) * 0.00005f * kDegrees, 0, 0));
        driver->beginScene(true, true, clear);
        scene->drawAll();
        if (title) {
            driver->enableMaterial2D(true);
            for (int i = 0; i < 2; ++i) {
                const core::dimension2d<u32> size = overlays[i]->getOriginalSize();
                driver->draw2DImage(overlays[i], core::position2d<s32>(0, 128 * i),
                                    core::rect<s32>(0, 0, s32(size.Width), s32(size.Height)),
                                    nullptr, video::SColor(255, 255, 255, 255), true);
            }
            driver->enableMaterial2D(false);
        }
        if (now - lastText >= 1000) {
            lastText = now;
            std::swprintf(text, 32, L"FPS:%d", driver->getFPS());
        }
        font->draw(text, core::rect<s32>(0, 0, 200, 20), video::SColor(128, 255, 255, 255));
        driver->endScene();
    }
    device->drop();
    return 0;
}
