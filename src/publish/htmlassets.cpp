/*
 * Supplies the HTML catalogue's stylesheet and script as byte literals, which are written out
 * beside the pages. Both depend on the markup the pages produce. Elements carrying data-pos are
 * call-outs and parts-list rows, and aria-selected marks the chosen ones. Cells of classes d and n
 * hold the designation and name that the search reads, and the bar holds the search box.
 */
#include "htmlassets.h"

// Lays out a sticky bar, and pictures with an SVG overlay stretched over the image whose strokes
// keep their width at any zoom. Selected call-outs turn red and selected rows yellow. Contents
// items are indented by their --depth property, so depth 1 has no indent. From 1000 pixels wide,
// the page becomes a two-column grid where the parts list stays in view beside the pictures.
QByteArray htmlCatalogStyle()
{
    // Transparent hit circles widen a call-out's click target without being drawn, and they are
    // tinted only while the call-out is selected.
    return QByteArrayLiteral(
        R"css(body { margin: 0; font: 15px/1.4 "DejaVu Sans", Verdana, Arial, sans-serif; color: #111; background: #fff; }
.bar { position: sticky; top: 0; z-index: 2; display: flex; flex-wrap: wrap; gap: .4em 1em; align-items: center; padding: .5em 1em; background: #eef1f4; border-bottom: 1px solid #c8ccd0; }
.bar input { flex: 1 1 12em; max-width: 30em; font: inherit; padding: .3em .5em; }
main { max-width: 1240px; margin: 0 auto; padding: 0 1em 3em; }
h1 { font-size: 1.5em; }
.note { color: #a00000; }
figure { margin: 1.2em 0; }
figcaption { text-align: center; margin-top: .4em; }
.picture { position: relative; line-height: 0; border: 1px solid #ccc; }
.picture img { display: block; width: 100%; height: auto; }
.picture svg { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
.picture svg line, .picture svg rect, .picture svg circle { fill: none; stroke: #0000ff; stroke-width: 1.5; vector-effect: non-scaling-stroke; }
.picture svg text { fill: #0000ff; font-size: 20px; dominant-baseline: hanging; }
.picture svg a:hover line, .picture svg a:hover rect { stroke-width: 3; }
.callout { cursor: pointer; scroll-margin: 5em; }
.picture svg .callout circle { fill: #0000ff; }
.picture svg .callout circle.hit { fill: transparent; stroke: none; }
.picture svg .callout text { fill: #fff; font-size: 14px; text-anchor: middle; dominant-baseline: central; }
.picture svg .callout[aria-selected="true"] line { stroke: #e00000; stroke-width: 3; }
.picture svg .callout[aria-selected="true"] circle:not(.hit) { fill: #e00000; }
.picture svg .callout[aria-selected="true"] circle.hit { fill: rgba(255, 200, 0, .55); }
.missing { line-height: 1.4; padding: 3em 1em; text-align: center; }
.table { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #9aa0a6; padding: .25em .5em; text-align: left; vertical-align: top; overflow-wrap: break-word; }
th { background: #eef1f4; white-space: nowrap; }
.parts td:first-child { white-space: nowrap; }
tr[data-pos] { cursor: pointer; scroll-margin: 4em 0 .5em; }
tr[data-pos]:focus { outline: 2px solid #0060c0; outline-offset: -2px; }
tr[aria-selected="true"] { background: #ffe07a; }
.contents { list-style: none; padding: 0; }
.contents li { padding-left: calc((var(--depth) - 1) * 1.4em); margin: .15em 0; }
.contents .section { font-weight: bold; margin-top: .6em; }
thead th { position: sticky; top: 0; }
@media (min-width: 1000px) {
  main { max-width: 1800px; }
  .sheet { display: grid; grid-template-columns: minmax(0, 3fr) minmax(0, 2fr); gap: 1.2em; align-items: start; }
  .sheet > .table { position: sticky; top: 3.5em; max-height: calc(100vh - 4.5em); overflow: auto; margin-top: 1.2em; }
}
@media (max-width: 600px) {
  body { font-size: 14px; }
  main { padding: 0 .5em 2em; }
  th, td { padding: .2em .3em; }
  th { white-space: normal; }
}
)css");
}

// The script groups elements by their data-pos value. A click on a call-out selects its rows and
// scrolls the first one into view, while a click on a row scrolls to its call-out. The position
// goes into the address as #pos= through replaceState, which adds no history entry, or by setting
// the hash when that throws. On load and on hashchange the address is read back, scrolling to a
// row; a link that fails to decode selects nothing.
QByteArray htmlCatalogScript()
{
    // The search texts are lower-cased once at load, from the d and n cells of both parts-list
    // rows and index rows. Each input hides the rows that lack the trimmed text, and an empty box
    // shows every row. The filter is bound only when the page has a search box, and it runs once
    // at load.
    return QByteArrayLiteral(
        R"js(// A call-out and the parts-list rows of its position select each other by
// click or Enter; the address keeps the position so that a link can be sent;
// the search box hides the rows whose designation and name lack the text.
(function () {
  'use strict';
  var byPos = Object.create(null);
  var selected = [];
  document.querySelectorAll('svg [data-pos], tr[data-pos]').forEach(function (el) {
    var pos = el.getAttribute('data-pos');
    if (pos) (byPos[pos] = byPos[pos] || []).push(el);
  });

  function select(pos, scrollToRow) {
    selected.forEach(function (el) { el.removeAttribute('aria-selected'); });
    selected = byPos[pos] || [];
    selected.forEach(function (el) { el.setAttribute('aria-selected', 'true'); });
    for (var i = 0; i < selected.length; i++) {
      if ((selected[i].tagName === 'TR') === scrollToRow) {
        selected[i].scrollIntoView({ block: 'nearest' });
        break;
      }
    }
  }

  function choose(el) {
    var pos = el.getAttribute('data-pos');
    if (!pos) return;
    select(pos, el.tagName !== 'TR');
    var hash = '#pos=' + encodeURIComponent(pos);
    if (location.hash === hash) return;
    try { history.replaceState(null, '', hash); } catch (e) { location.hash = hash; }
  }

  document.addEventListener('click', function (event) {
    var el = event.target.closest && event.target.closest('[data-pos]');
    if (el) choose(el);
  });
  document.addEventListener('keydown', function (event) {
    var el = event.target;
    if (event.key === 'Enter' && el.tagName === 'TR' && el.hasAttribute('data-pos')) {
      event.preventDefault();
      choose(el);
    }
  });

  function fromAddress() {
    var match = /^#pos=(.*)$/.exec(location.hash);
    if (!match) return;
    try { select(decodeURIComponent(match[1]), true); } catch (e) { /* a damaged link selects nothing */ }
  }
  window.addEventListener('hashchange', fromAddress);
  fromAddress();

  var box = document.querySelector('input[type="search"]');
  var rows = document.querySelectorAll('tr[data-pos], tr[data-index]');
  var texts = [];
  rows.forEach(function (row) {
    var parts = row.querySelectorAll('.d, .n');
    var text = '';
    parts.forEach(function (cell) { text += cell.textContent + '\n'; });
    texts.push(text.toLowerCase());
  });
  function filter() {
    var wanted = box.value.trim().toLowerCase();
    rows.forEach(function (row, i) { row.hidden = wanted !== '' && texts[i].indexOf(wanted) < 0; });
  }
  if (box) {
    box.addEventListener('input', filter);
    filter();
  }
})();
)js");
}
