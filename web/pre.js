// Runs before the game starts. Loads the runtime assets into /assets: the common package (sounds,
// maps, texts, the cut label font) and one art set, the one the launch sequence will pick for this
// canvas. The wasm module answers which (varnetide_page_wants_hd_art), so the page and the game
// share one rule; the manifest varnetidePackages comes from web/pack_assets.py. Then it puts the
// record the last session kept in localStorage back where the settings store reads it (the game
// copies it there again after every save), unless the page plays a script on a record of its own
// (web/ScriptPolicy.h).

// "size=WxH" pins the canvas to W x H page pixels (tests and screenshots want a known frame). It
// is applied here, before anything measures the canvas, because the art set depends on it.
(function () {
  var size = new URLSearchParams(window.location.search).get("size");
  if (!size) return;
  var m = /^(\d{1,4})x(\d{1,4})$/.exec(size);
  var w = m ? Number(m[1]) : 0, h = m ? Number(m[2]) : 0;
  if (w > 0 && h > 0 && w <= 8192 && h <= 8192) {
    Module.canvas.style.width = w + "px";
    Module.canvas.style.height = h + "px";
  } else {
    console.error("varnetide: size=" + size + " is not WxH; the canvas fills the page");
  }
})();

var varnetideAssetsRoot = "/assets";

function varnetideFail(text) {
  console.error("varnetide: " + text);
  var box = document.getElementById("status");
  if (box) { box.textContent = text; box.style.display = "block"; }
}

// Resolves to the package's bytes; rejects with a message naming the file.
function varnetideFetchPackage(key) {
  var pkg = varnetidePackages[key];
  console.log("varnetide: fetching " + pkg.data + " (" + pkg.bytes + " bytes)");
  if (!pkg.bytes) return Promise.resolve(new ArrayBuffer(0));
  function failed(why) { return new Error(pkg.data + ": " + why); }
  return fetch(pkg.data).catch(function (e) {
    throw failed(e && e.message ? e.message : e);
  }).then(function (response) {
    if (!response.ok) throw failed("HTTP " + response.status);
    return response.arrayBuffer();
  }).then(function (buffer) {
    if (buffer.byteLength !== pkg.bytes)
      throw failed(buffer.byteLength + " bytes, expected " + pkg.bytes);
    return buffer;
  });
}

function varnetideInstallPackage(key, buffer) {
  var files = varnetidePackages[key].files;
  for (var i = 0; i < files.length; ++i) {
    var path = varnetideAssetsRoot + "/" + files[i][0];
    var slash = path.lastIndexOf("/");
    FS.mkdirTree(path.substring(0, slash));
    // The package's bytes stay where they are: each file is a view into them (canOwn).
    FS.createDataFile(path.substring(0, slash), path.substring(slash + 1),
                      new Uint8Array(buffer, files[i][1], files[i][2] - files[i][1]), true, false, true);
  }
}

// The common package does not depend on the canvas: its download starts with the page.
var varnetideCommonPackage = varnetideFetchPackage("common");

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The wasm module is compiled by now (preRun waits for it), so the launch rule can be asked.
  addRunDependency("varnetide-assets");
  var installed = {};
  function artSet() { return _varnetide_page_wants_hd_art() ? "hd" : "sd"; }
  function install(key) {
    if (installed[key]) return Promise.resolve();
    installed[key] = true;
    var fetching = key === "common" ? varnetideCommonPackage : varnetideFetchPackage(key);
    return fetching.then(function (buffer) { varnetideInstallPackage(key, buffer); });
  }
  var chosen = artSet();
  console.log("varnetide: art set " + chosen + " (canvas " + Module.canvas.getBoundingClientRect().width +
              "x" + Module.canvas.getBoundingClientRect().height + " page pixels, ratio " +
              (window.devicePixelRatio || 1) + ")");
  Promise.all([install("common"), install(chosen)]).then(function () {
    // A canvas resized while the set downloaded may now call for the other one: the game must
    // find the files it will ask for, so that set comes too.
    var now = artSet();
    if (now === chosen) return;
    console.log("varnetide: the canvas changed size while loading; the " + now + " art set is needed too");
    return install(now);
  }).then(function () {
    removeRunDependency("varnetide-assets");
  }, function (e) {
    varnetideFail("The game's files could not be loaded (" + (e && e.message ? e.message : e) +
                  "). Reload the page to try again.");
  });

  FS.mkdir("/save");
  // A scripted page from an address other than the loopback one plays on a record of its own.
  if (!_varnetide_page_uses_stored_record()) {
    console.log("varnetide: this scripted page plays on a record of its own; the stored one is left alone");
    return;
  }
  // The record, and the records an earlier session put aside under keys of their own, so the game
  // numbers a new one after them as the desktop does beside its file.
  try {
    var storage = window.localStorage;
    var text = storage.getItem("varnetide-save");
    if (text !== null) FS.writeFile("/save/settings.txt", text);
    for (var i = 0; i < storage.length; ++i) {
      var key = storage.key(i);
      var aside = /^varnetide-save(\.corrupt-\d+)$/.exec(key || "");
      if (aside) FS.writeFile("/save/settings.txt" + aside[1], storage.getItem(key));
    }
  } catch (e) {
    console.error("varnetide: localStorage is not available, progress will not be kept: " + e);
  }
});
