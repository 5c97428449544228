"""The folium Python module, as a program would use it."""
import os
import pathlib
import threading
import time

import pytest

import folium

FIXTURES = pathlib.Path(os.environ.get("FOLIUM_FIXTURES", pathlib.Path(__file__).parents[2] / "tests/fixtures/html"))


def test_converts_text_and_bytes_to_pdf():
    for html in ("<h1>Hi</h1>", b"<h1>Hi</h1>"):
        pdf = folium.convert(html)
        assert pdf.startswith(b"%PDF-") and pdf.rstrip().endswith(b"%%EOF")
    assert folium.__version__.count(".") == 2


def test_text_keeps_characters_whatever_charset_it_names():
    # A str is decoded text: its meta charset must not turn "é" into two Latin-1 letters
    # (the title goes into the PDF's information, outside the compressed streams).
    pdf = folium.convert('<meta charset="iso-8859-1"><title>café</title><p>x</p>')
    assert b"caf\\351" in pdf or b"caf\xe9" in pdf or "café".encode("utf-16-be") in pdf


def test_options_take_the_commands_names_with_underscores():
    a5_landscape = folium.convert("<p>x</p>", paper="A5", landscape=True, margin_top="1in", jpeg_quality=90)
    assert b"/MediaBox [0 0 595 419 ]" in a5_landscape
    custom = folium.convert("<p>x</p>", page_width="100mm", page_height=200, header_center="[page]")
    assert b"/MediaBox [0 0 283 567 ]" in custom


def test_relative_names_come_from_base_url(tmp_path):
    (tmp_path / "paper.css").write_text("@page { size: A5 }")
    html = "<link rel=stylesheet href=paper.css><p>x</p>"
    assert b"/MediaBox [0 0 420 595 ]" in folium.convert(html, base_url=tmp_path)
    assert b"/MediaBox [0 0 420 595 ]" in folium.convert(html, base_url="file://" + str(tmp_path))
    assert b"/MediaBox [0 0 595 842 ]" in folium.convert(html)


def test_convert_file_writes_the_pdf(tmp_path):
    out = tmp_path / "links.pdf"
    folium.convert_file(FIXTURES / "links.html", out, no_links=True)
    assert out.read_bytes().startswith(b"%PDF-")
    assert b"/Annots" not in out.read_bytes()


@pytest.mark.parametrize(
    "call, code, words",
    [
        (lambda tmp: folium.convert("<p>x</p>", paper="A9"), "invalid-argument", "--paper takes"),
        (lambda tmp: folium.convert("<p>x</p>", no_such_option=1), "invalid-argument", "unknown option"),
        (lambda tmp: folium.convert("<p>x</p>", margin=[1]), "invalid-argument", "not list"),
        (lambda tmp: folium.convert("<p>" + "x" * 500 + "</p>", max_input_size=100), "too-large", "100 allowed"),
        (lambda tmp: folium.convert_file(tmp / "missing.html", tmp / "out.pdf"), "input", "missing.html"),
        (lambda tmp: folium.convert_file(FIXTURES / "links.html", tmp / "no" / "out.pdf"), "output", "cannot write"),
    ],
)
def test_failures_raise_conversion_error_with_a_code(tmp_path, call, code, words):
    with pytest.raises(folium.ConversionError) as caught:
        call(tmp_path)
    assert isinstance(caught.value, RuntimeError)
    assert caught.value.code == code
    assert words in caught.value.message and words in str(caught.value)
    assert not (tmp_path / "out.pdf").exists()


def test_other_threads_run_while_a_document_converts():
    html = "".join(f"<h2>Part {i}</h2><p>{'word ' * 300}</p><table><tr><td>{i}</td></tr></table>" for i in range(600))
    ticks = 0
    done = threading.Event()

    def tick():
        nonlocal ticks
        while not done.is_set():
            ticks += 1
            time.sleep(0.001)

    folium.convert(html)  # fonts loaded before counting
    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        start = time.monotonic()
        before = ticks
        folium.convert(html)
        during = ticks - before
        elapsed = time.monotonic() - start
    finally:
        done.set()
        ticker.join()
    # Held for the whole conversion, the lock would let the ticker run only at its ends.
    assert elapsed > 0.05, "the document converts too fast to tell"
    assert during > 10


def test_threads_convert_at_once_and_agree():
    html = "<title>T</title>" + "".join(f"<h1>{i}</h1><p>{'text ' * 200}</p>" for i in range(20))
    alone = folium.convert(html, date=1700000000)
    results = [None] * 4

    def work(i):
        results[i] = folium.convert(html, date=1700000000)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [alone] * 4
