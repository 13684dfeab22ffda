#include "model_wire.h"

#include <cstdint>
#include <cstring>

namespace modelconvert {

namespace {

class Writer {
  public:
    void U64(uint64_t v) { Raw(&v, sizeof v); }
    void Text(const std::string& s) {
        U64(s.size());
        Raw(s.data(), s.size());
    }
    void Floats(const float* f, size_t n) { Raw(f, n * sizeof(float)); }
    template <class T> void Items(const std::vector<T>& items) {
        U64(items.size());
        Raw(items.data(), items.size() * sizeof(T));
    }
    void Raw(const void* p, size_t n) {
        if (n > 0) // an empty vector's data() may be null
            out.append(static_cast<const char*>(p), n);
    }
    std::string out;
};

class Reader {
  public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool U64(uint64_t* v) { return Raw(v, sizeof *v); }
    bool Count(uint64_t* n, size_t each) {
        return U64(n) && each > 0 && *n <= (bytes_.size() - at_) / each;
    }
    bool Text(std::string* s) {
        uint64_t n = 0;
        if (!Count(&n, 1))
            return false;
        s->assign(bytes_, at_, n);
        at_ += n;
        return true;
    }
    bool Floats(float* f, size_t n) { return Raw(f, n * sizeof(float)); }
    template <class T> bool Items(std::vector<T>* items) {
        uint64_t n = 0;
        if (!Count(&n, sizeof(T)))
            return false;
        items->resize(n);
        return Raw(items->data(), n * sizeof(T));
    }
    bool Raw(void* p, size_t n) {
        if (n == 0) // an empty vector's data() may be null
            return true;
        if (n > bytes_.size() - at_)
            return false;
        std::memcpy(p, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool done() const { return at_ == bytes_.size(); }

  private:
    const std::string& bytes_;
    size_t at_ = 0;
};

} // namespace

std::string WireBytes(const ImportResult& r) {
    Writer w;
    w.U64(r.ok ? 1 : 0);
    w.Text(r.error);
    w.U64(r.warnings.size());
    for (const std::string& warning : r.warnings)
        w.Text(warning);
    w.U64(r.model.meshes.size());
    for (const OutMesh& mesh : r.model.meshes) {
        w.Text(mesh.name);
        w.U64(uint64_t(int64_t(mesh.material)));
        w.Items(mesh.vertices);
        w.Items(mesh.normals);
        w.Items(mesh.faces);
    }
    w.U64(r.model.materials.size());
    for (const OutMaterial& m : r.model.materials) {
        w.Text(m.name);
        w.Floats(m.ambient, 4);
        w.Floats(m.diffuse, 4);
        w.Floats(m.specular, 4);
        w.Floats(m.emissive, 4);
        w.Floats(&m.shininess, 1);
        w.Floats(&m.transparency, 1);
        w.U64(uint64_t(int64_t(m.texture)));
    }
    w.U64(r.model.textures.size());
    for (const OutTexture& t : r.model.textures) {
        w.Text(t.fileName);
        w.U64(t.image.width);
        w.U64(t.image.height);
        w.U64(t.image.hasAlpha ? 1 : 0);
        w.Items(t.image.texels);
    }
    return w.out;
}

bool FromWire(const std::string& bytes, ImportResult* r) {
    Reader in(bytes);
    uint64_t flag = 0, count = 0;
    if (!in.U64(&flag) || !in.Text(&r->error) || !in.Count(&count, sizeof(uint64_t)))
        return false;
    r->ok = flag == 1;
    r->warnings.resize(count);
    for (std::string& warning : r->warnings)
        if (!in.Text(&warning))
            return false;
    if (!in.Count(&count, 4 * sizeof(uint64_t)))
        return false;
    r->model.meshes.resize(count);
    for (OutMesh& mesh : r->model.meshes) {
        uint64_t material = 0;
        if (!in.Text(&mesh.name) || !in.U64(&material) || !in.Items(&mesh.vertices) ||
            !in.Items(&mesh.normals) || !in.Items(&mesh.faces))
            return false;
        mesh.material = int(int64_t(material));
    }
    if (!in.Count(&count, 2 * sizeof(uint64_t)))
        return false;
    r->model.materials.resize(count);
    for (OutMaterial& m : r->model.materials) {
        uint64_t texture = 0;
        if (!in.Text(&m.name) || !in.Floats(m.ambient, 4) || !in.Floats(m.diffuse, 4) ||
            !in.Floats(m.specular, 4) || !in.Floats(m.emissive, 4) || !in.Floats(&m.shininess, 1) ||
            !in.Floats(&m.transparency, 1) || !in.U64(&texture))
            return false;
        m.texture = int(int64_t(texture));
    }
    if (!in.Count(&count, 5 * sizeof(uint64_t)))
        return false;
    r->model.textures.resize(count);
    for (OutTexture& t : r->model.textures) {
        uint64_t width = 0, height = 0, alpha = 0;
        if (!in.Text(&t.fileName) || !in.U64(&width) || !in.U64(&height) || !in.U64(&alpha) ||
            !in.Items(&t.image.texels) || width > UINT32_MAX || height > UINT32_MAX ||
            width * height != t.image.texels.size())
            return false;
        t.image.width = uint32_t(width);
        t.image.height = uint32_t(height);
        t.image.hasAlpha = alpha != 0;
    }
    if (!in.done())
        return false;
    // Every index within what it indexes, as ImportScene makes them.
    const int materials = int(r->model.materials.size());
    const int textures = int(r->model.textures.size());
    for (const OutMaterial& m : r->model.materials)
        if (m.texture < -1 || m.texture >= textures)
            return false;
    for (const OutMesh& mesh : r->model.meshes) {
        if (mesh.material < -1 || mesh.material >= materials ||
            mesh.normals.size() != mesh.vertices.size())
            return false;
        for (const OutFace& face : mesh.faces)
            for (int k = 0; k < 3; ++k)
                if (face.vertex[k] < 0 || size_t(face.vertex[k]) >= mesh.vertices.size() ||
                    face.normal[k] < 0 || size_t(face.normal[k]) >= mesh.normals.size())
                    return false;
    }
    return true;
}

} // namespace modelconvert
