// Fuzzing the editor's file-level loaders over a real folder: background tiles and their
// thumbnails, object packs and menu icons. The input is cut at "VTPF" into the files of one
// background and packs 2 and 3 (its first byte picks the colour mode); every object that loads
// is pasted.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/screen.h"
#include "editor/cyo_editor.h"
#include "editor/editor_screen.h"
#include "editor/scene.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "core/settings.h"

namespace {

// Turns each input into six files under the mapped drive D, loads them with a fresh editor and
// pastes every usable object at the far corner of the work area. The folder, the host and the
// screen mode last for the whole process, while the editor is made and destroyed per input. Set-up
// must succeed before anything is written, since the file names are built on the folder it finds.
std::string g_cyo;  // the host folder D:\vantapol\cyo

bool set_up() {
    if (!g_cyo.empty()) return true;
    // A file system in memory where there is one: six files are written for every input.
    char shm[] = "/dev/shm/vtp-editor-fuzz-XXXXXX", tmp[] = "/tmp/vtp-editor-fuzz-XXXXXX";
    const char* folder = mkdtemp(shm);
    if (!folder) folder = mkdtemp(tmp);
    if (!folder) return false;
    const std::string root = folder;
    mkdir((root + "/C").c_str(), 0777);
    mkdir((root + "/D").c_str(), 0777);
    mkdir((root + "/D/vantapol").c_str(), 0777);
    mkdir((root + "/D/vantapol/cyo").c_str(), 0777);
    HostOptions o;
    o.headless = true;
    o.script_end_exits = false;
    o.drives['C' - 'A'] = root + "/C";
    o.drives['D' - 'A'] = root + "/D";
    if (host_start(o) != 1) return false;
    settings_defaults();
    g_cyo = root + "/D/vantapol/cyo";
    return true;
}

void write_file(const std::string& name, const std::string& bytes) {
    FILE* f = fopen((g_cyo + "/" + name).c_str(), "wb");
    if (!f) abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || !set_up()) return 0;
    const int colours = data[0] & 1 ? 16 : 256;
    std::vector<std::string> parts;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Cuts at each marker, keeping empty pieces: "abVTPFVTPFcd" gives "ab", "" and "cd". What
    // follows a sixth marker is dropped.
    for (size_t at = 0;;) {
        const size_t next = input.find("VTPF", at);
        parts.push_back(input.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos || parts.size() == 6) break;
        at = next + 4;
    }
    // Missing pieces become empty files, which overwrite what an earlier input left under the same
    // names.
    parts.resize(6);
    const char* names16[] = {"cyob01v.bmp", "cyob01v.btm", "pack_2.dat", "menu_2v.dat", "pack_3.dat", "menu_3v.dat"};
    const char* names256[] = {"cyob01.btm", "cyob01m.btm", "pack_2.dat", "menu_2.dat", "pack_3.dat", "menu_3.dat"};
    for (int i = 0; i < 6; ++i) write_file(colours == 16 ? names16[i] : names256[i], parts[size_t(i)]);

    static int mode = 0;
    // The mode outlives the call, so it is set only when the colour count changes.
    if (mode != colours) {
        if (!set_screen_mode(colours == 16 ? SCREEN_16 : SCREEN_256)) abort();
        mode = colours;
    }
    dos_set_drive(4);
    dos_chdir("\\vantapol");
    set_editor_palette();
    CyoEditor* e = create_cyo_editor(colours);
    if (!e) return 0;
    if (load_cyo_library(e)) {
        for (int pack = 0; pack < CYO_PACKS; ++pack) {
            if (e->pack_counts[pack] < 0 || e->pack_counts[pack] > CYO_PACK_OBJECTS) abort();
            for (int k = 0; k < e->pack_counts[pack]; ++k) {
                // The pack sits above the low eight bits: pack 3, object 5 is 773.
                const int32_t id = pack * 256 + k;
                if (!object_usable(*e, id)) continue;
                int w, h;
                object_size(*e, pack, k, &w, &h);
                // The object's right and bottom edges meet those of the work area, so a paste that
                // runs past its stated size leaves the area.
                paste_scene_object(e, id, WORK_AREA_WIDTH - w, WORK_AREA_HEIGHT - h);
            }
        }
    }
    destroy_cyo_editor(e);
    return 0;
}
