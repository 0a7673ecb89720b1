// artgen: draws every picture of the art manifest from its recipe, packs the frames of each atlas
// into a ".pvr.ccz" texture with its frame-list plist, and writes the standalone pictures as PNG,
// once at 1 pixel per point and once at 2 (the hd/ set). The build runs it whenever the manifest,
// the captions or the generator change; `--contact-sheet` also writes one overview picture.
//
//   artgen --manifest assets/art/manifest.txt --captions assets/art/captions.tsv
//          --font /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc --out build/assets
//          [--jobs N] [--contact-sheet docs/contact-sheet.png] [--list]
#include "Atlas.h"
#include "Recipes.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

using namespace artgen;

namespace {

// An empty string means the option was not given. Zero jobs lets main choose the thread count.
struct Options {
    std::string manifest, captions, font, out, contactSheet;
    int jobs = 0;
    bool list = false;
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option. Returns false when the option is the last argument.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                return false;
            }
            dst = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--manifest") {
            ok = value(o.manifest);
        } else if (a == "--captions") {
            ok = value(o.captions);
        } else if (a == "--font") {
            ok = value(o.font);
        } else if (a == "--out") {
            ok = value(o.out);
        } else if (a == "--contact-sheet") {
            ok = value(o.contactSheet);
        } else if (a == "--jobs") {
            std::string n;
            ok = value(n);
            // Text that is not a number becomes 0, which selects the automatic thread count.
            o.jobs = std::atoi(n.c_str());
        } else if (a == "--list") {
            o.list = true;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "artgen: bad argument %s\n", a.c_str());
            return false;
        }
    }
    // Listing needs only the manifest. Drawing also needs captions, a font and at least one
    // destination, either the output folder or the contact sheet.
    if (o.manifest.empty() ||
        (!o.list && (o.captions.empty() || o.font.empty() || (o.out.empty() && o.contactSheet.empty())))) {
        std::fprintf(stderr, "usage: artgen --manifest FILE --captions FILE --font FILE --out DIR "
                             "[--jobs N] [--contact-sheet PNG] [--list]\n");
        return false;
    }
    return true;
}

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs fn(i) for i in [0, n) on `jobs` threads.
template <class Fn> void parallelFor(size_t n, int jobs, Fn fn) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // There are never more threads than items. With n = 0 one thread starts, finds nothing to do
    // and ends.
    const int count = std::max(1, std::min<int>(jobs, static_cast<int>(n)));
    for (int t = 0; t < count; ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < n; i = next++) {
                fn(i);
            }
        });
    }
    for (auto& th : pool) {
        th.join();
    }
}

// Blends a bitmap over the canvas at a pixel position and skips whatever falls outside.
void blit(Canvas& dst, const Bitmap& src, int x0, int y0) {
    auto& px = dst.pixels();
    for (int y = 0; y < src.height; ++y) {
        const int ty = y0 + y;
        if (ty < 0 || ty >= dst.heightPixels()) {
            continue;
        }
        for (int x = 0; x < src.width; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= dst.widthPixels()) {
                continue;
            }
            const uint8_t* s = &src.rgba[(static_cast<size_t>(y) * src.width + x) * 4];
            float* d = &px[(static_cast<size_t>(ty) * dst.widthPixels() + tx) * 4];
            const float a = s[3] / 255.f;
            for (int k = 0; k < 4; ++k) {
                // Source-over for premultiplied colour, so the source is not multiplied by its
                // alpha again. Colour 64 at alpha 128 over white gives 0.251 + 1 x 0.498 = 0.749.
                d[k] = s[k] / 255.f + d[k] * (1.f - a);
            }
        }
    }
}

// Half size by averaging 2 x 2 blocks (the contact sheet shows the wide backdrops smaller).
Bitmap halved(const Bitmap& b) {
    Bitmap out;
    out.width = std::max(1, b.width / 2);
    out.height = std::max(1, b.height / 2);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int k = 0; k < 4; ++k) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        // The limits matter only for a side of one pixel, where the same pixel is
                        // read twice. With an odd side the last row or column is left out: width 5
                        // gives 2 columns, made from pixels 0 to 3.
                        const int sx = std::min(b.width - 1, x * 2 + dx),
                                  sy = std::min(b.height - 1, y * 2 + dy);
                        sum += b.rgba[(static_cast<size_t>(sy) * b.width + sx) * 4 + k];
                    }
                }
                // Adding 2 rounds to nearest: 1 + 2 + 2 + 2 = 7 becomes 9 / 4 = 2. Averaging
                // premultiplied values keeps the hidden colour of transparent pixels out of the
                // result.
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + k] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

// One picture of every frame of the standard set (English where words differ), grouped by atlas.
bool writeContactSheet(const Manifest& m, const std::vector<std::array<Bitmap, 2>>& pictures,
                       const std::string& path, std::string& error) {
    constexpr int kWidth = 1600, kGap = 4, kHeader = 18;
    struct Group {
        std::string title;
        std::vector<size_t> entries;
    };
    std::vector<Group> groups;
    for (const auto& a : m.atlases) {
        // Skips the caption and help atlases whose stem ends in _1, _7 or _8, the codes for
        // Chinese, Korean and Japanese. "imgFont_7" is left out, while "imgFont_0" stays.
        const bool otherLanguage =
            a.stem.size() > 2 && a.stem[a.stem.size() - 2] == '_' &&
            (a.stem.back() == '1' || a.stem.back() == '7' || a.stem.back() == '8') &&
            (a.stem.find("imgFont") != std::string::npos || a.stem.find("help_") != std::string::npos);
        if (!otherLanguage) {
            groups.push_back({a.stem, a.entries});
        }
    }
    Group files{"standalone pictures", {}};
    for (size_t i = 0; i < m.entries.size(); ++i) {
        const auto& e = m.entries[i];
        // Of the pictures under image/tip/ only those in tip_0/ are shown.
        if (e.standalone &&
            (e.name.find("image/tip/") == std::string::npos || e.name.find("tip_0/") != std::string::npos)) {
            files.entries.push_back(i);
        }
    }
    groups.push_back(files);
    // Lay out once to find the height, then draw.
    auto layout = [&](Canvas* c) {
        int y = kGap;
        for (const auto& g : groups) {
            if (c) {
                TextStyle st;
                st.sizePoints = 13.f;
                st.align = 0;
                st.outlinePoints = 0.f;
                st.shadowPoints = 0.f;
                st.fill = rgb(0xffe9a0);
                st.fillBottom = st.fill;
                drawText(*c, g.title, 6.f, static_cast<float>(y), 600.f, kHeader, st);
            }
            y += kHeader;
            int x = kGap, rowH = 0;
            for (size_t idx : g.entries) {
                const Bitmap& full = pictures[idx][0];
                // Only pictures wider than 400 pixels are halved. For the rest `small` stays empty
                // and `b` refers to the full picture, which avoids a copy.
                const Bitmap small = full.width > 400 ? halved(full) : Bitmap{};
                const Bitmap& b = full.width > 400 ? small : full;
                // The cap lets even the widest picture fit a row of its own: 4 + 1592 + 4 is
                // exactly 1600, which does not trigger the break below. blit cuts off what runs
                // past the sheet.
                const int w = std::min(b.width, kWidth - 2 * kGap);
                if (x + w + kGap > kWidth) {
                    x = kGap;
                    y += rowH + kGap;
                    rowH = 0;
                }
                if (c) {
                    blit(*c, b, x, y);
                }
                x += w + kGap;
                rowH = std::max(rowH, b.height);
            }
            y += rowH + kGap * 3;
        }
        return y;
    };
    const int height = layout(nullptr);
    // One pixel per point, so the same x and y serve drawText, which takes points, and blit, which
    // takes pixels.
    Canvas sheet(kWidth, height, 1.f);
    sheet.fillShape(
        0, 0, kWidth, static_cast<float>(height), [](float, float) { return -1.f; },
        [](float x, float y) {
            // A checkerboard of 8-pixel squares makes transparent areas visible. At (12, 4) the
            // sum is 1 + 0, which is odd, so the lighter colour is used.
            const bool dark = (static_cast<int>(x) / 8 + static_cast<int>(y) / 8) % 2 == 0;
            return dark ? rgb(0x3a3f4a) : rgb(0x454b57);
        });
    layout(&sheet);
    return writeFile(path, encodePng(toBitmap(sheet)), error);
}

} // namespace

// Returns 2 for bad arguments, 1 when reading, drawing or writing fails, and 0 otherwise. Drawing
// finishes for all entries before any output is written, so a picture that cannot be drawn leaves
// the output folder untouched.
int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) {
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(opt.manifest);
    if (!in) {
        std::fprintf(stderr, "artgen: cannot read %s\n", opt.manifest.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Manifest m = parseManifest(text);
    if (!m.ok()) {
        for (const auto& e : m.errors) {
            std::fprintf(stderr, "%s: %s\n", opt.manifest.c_str(), e.c_str());
        }
        return 1;
    }
    // Comes before captions and font are loaded, so listing works without them.
    if (opt.list) {
        for (const auto& e : m.entries) {
            std::printf("%s\t%s\t%gx%g\n", e.standalone ? "file" : e.atlas.c_str(), e.name.c_str(),
                        e.widthPoints, e.heightPoints);
        }
        return 0;
    }
    Captions captions;
    std::string error;
    // The font has to be in place before the first worker starts, since the workers read it
    // without a lock.
    if (!captions.load(opt.captions, error) || !loadFont(opt.font, error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the lower limit of 1. The
    // cap of 8 applies only to the automatic choice.
    const int jobs =
        opt.jobs > 0 ? opt.jobs : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));

    // Draw every picture at both scales.
    std::vector<std::array<Bitmap, 2>> pictures(m.entries.size());
    std::mutex errMutex;
    std::vector<std::string> errors;
    parallelFor(m.entries.size(), jobs, [&](size_t i) {
        const ManifestEntry& e = m.entries[i];
        for (int s = 1; s <= 2; ++s) {
            Canvas canvas(pixelExtent(e.widthPoints, s), pixelExtent(e.heightPoints, s),
                          static_cast<float>(s));
            std::string err;
            if (!drawEntry(canvas, e, captions, err)) {
                std::lock_guard<std::mutex> lock(errMutex);
                errors.push_back(err);
                // Gives up on this entry only. The other entries are still drawn, so one run
                // reports every entry that fails.
                return;
            }
            pictures[i][s - 1] = toBitmap(canvas);
        }
    });
    if (!errors.empty()) {
        for (const auto& e : errors) {
            std::fprintf(stderr, "%s: %s\n", opt.manifest.c_str(), e.c_str());
        }
        return 1;
    }

    size_t rotatedFrames = 0, fileCount = 0;
    for (const auto& e : m.entries) {
        fileCount += e.standalone ? 1 : 0;
    }
    const size_t frameCount = m.entries.size() - fileCount;
    if (!opt.out.empty()) {
        const auto& table = recipeTable();
        // Pack and write each atlas at each scale.
        std::atomic<size_t> rotated{0};
        // Every atlas gives two jobs, one per scale: job 5 is atlas 2 at s = 1, the hd/ set. Here
        // s counts from 0 and indexes the picture pair directly, unlike the drawing loop above,
        // where it is the scale itself.
        parallelFor(m.atlases.size() * 2, jobs, [&](size_t job) {
            const ManifestAtlas& a = m.atlases[job / 2];
            const int s = static_cast<int>(job % 2);
            std::vector<PackInput> inputs;
            for (size_t idx : a.entries) {
                const ManifestEntry& e = m.entries[idx];
                inputs.push_back({e.name, pictures[idx][s], table.at(e.recipe).trim});
            }
            PackedAtlas packed;
            std::string err;
            const std::string dir = opt.out + (s == 1 ? "/hd/" : "/");
            const std::string texName = baseName(a.stem) + ".pvr.ccz";
            // The chain stops at the first failure, so `err` belongs to the step that failed, and
            // a frame list is written only after its texture.
            bool ok = packAtlas(inputs, 4096, packed, err) &&
                      writeFile(dir + a.stem + ".pvr.ccz", encodePvrCcz(packed.texture), err) &&
                      writeFile(dir + a.stem + ".plist", framePlist(packed, texName, a.format), err);
            if (!ok) {
                std::lock_guard<std::mutex> lock(errMutex);
                errors.push_back(a.stem + ": " + err);
                return;
            }
            // Both scales hold the same frames. Counting one of them keeps the figure comparable
            // with frameCount, which counts each frame once.
            if (s == 0) {
                for (const auto& f : packed.frames) {
                    rotated += f.rotated ? 1 : 0;
                }
            }
        });
        rotatedFrames = rotated;
        // Runs on the main thread after the workers have been joined, so `errors` needs no lock
        // here. The entry's name is used as the path below the output folder.
        for (size_t i = 0; i < m.entries.size(); ++i) {
            if (!m.entries[i].standalone) {
                continue;
            }
            for (int s = 0; s < 2; ++s) {
                std::string err;
                const std::string path = opt.out + (s == 1 ? "/hd/" : "/") + m.entries[i].name;
                if (!writeFile(path, encodePng(pictures[i][s]), err)) {
                    errors.push_back(err);
                }
            }
        }
    }
    // Built from the pictures in memory, so it also works without an output folder and is still
    // attempted when an atlas failed.
    if (!opt.contactSheet.empty() && !writeContactSheet(m, pictures, opt.contactSheet, error)) {
        errors.push_back(error);
    }
    if (!errors.empty()) {
        for (const auto& e : errors) {
            std::fprintf(stderr, "artgen: %s\n", e.c_str());
        }
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("artgen: %zu frames in %zu atlases (%zu stored turned), %zu standalone pictures, "
                "two sets, %d threads, %.1f s\n",
                frameCount, m.atlases.size(), rotatedFrames, fileCount, jobs, seconds);
    return 0;
}
